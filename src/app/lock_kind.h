#pragma once
// The operations of the lock table `排他制御` as a type. Each kind is stored
// in `排他区分` as its two-character code (`code`), which the stored files
// and the other workstations rely on: a code never changes. `Shiyochu`
// ("99") marks a database as open by the login; every other kind is an
// exclusive operation, named after what it guards. The lock viewer's text
// of a code is in lockclear.cpp.
#include <QList>
#include <QString>

#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace app {

enum class LockKind {
    MeishoMst,              // 01 upkeep of a name master (on its database)
    TaniMst,                // 02 upkeep of the unit master
    YotoMst,                // 03 upkeep of the use master
    SiageListMst,           // 04 upkeep of a finish-list file
    KamokuSet,              // 05 the cost-item settings master
    KozoMst,                // 06 upkeep of the structure master
    SugatazuMst,            // 07 the elevation master
    TateguKanrenMst,        // 08 the fittings-related master
    Keisan,                 // 10 calculation, check-only run, the summary runs
    SaimokuSet,             // 11 detail-item settings
    MokuzaiLoss,            // 12 timber loss rates
    JokenSet,               // 13 calculation and output conditions
    CodeSet,                // 14 code settings and the option dialogs
    MeishoTorikomiSet,      // 15 settings of the name-master import
    SiageHeyaIchiran,       // 16 room list of the finish take-off
    SiageHiroi,             // 17 finish take-off
    MokuzaiHeyaIchiran,     // 18 room list of the timber take-off
    MokuzaiHiroi,           // 19 timber take-off
    ChohyoGamen,            // 20 print selection and CSV output screens
    Insatu,                 // 21 printing
    TsuikaMeisho,           // 22 name additions
    KyotuGaiyo,             // 23 outline screen 1
    GaiyoKamoku,            // 24 outline cost items
    GaiyoBubun,             // 25 outline portions
    GaiyoType,              // 26 outline building types
    BuiSum,                 // 27 by-part summary editor
    KamSum,                 // 28 cost-item summary editor
    Fukusha,                // 30 copy of a project or a master
    Sakujo,                 // 31 delete of a project or a master
    FddHozon,               // 32 compressed save
    FddYomikomi,            // 33 compressed load
    NamaeHenko,             // 34 rename
    FolderIdo,              // 35 move to another user folder
    OcrNyuryoku,            // 40 optical-reader input
    V1BukkenHenkan,         // 41 version-1 project conversion
    V2BukkenHenkan,         // 42 version-2 project conversion
    V1MstHenkan,            // 43 version-1 master conversion
    V2MstHenkan,            // 44 version-2 master conversion
    KihonJoho,              // 50 basic information
    MstKankyo,              // 51 master environment
    UserSet,                // 52 login administration
    SinkiShufuku,           // 53 new project, outside imports, repair, restore
    TateguIchiran,          // 54 fittings list
    TateguHiroi,            // 55 fittings take-off
    TrelvanOut,             // 56 export to the estimating program
    CsvOut,                 // 57 CSV output from the project manager
    SiageList,              // 58 finish list and the screens hosting its grid
    SiageHeyaIchiranOpen,   // 59 room list of the finish take-off while open
    V2BukkenOut,            // 60 version-2 project data output
    V2MeishoMstOut,         // 61 version-2 output of the name master
    V2TaniMstOut,           // 62 ... of the unit master
    V2YotoMstOut,           // 63 ... of the use master
    V2KozoMstOut,           // 64 ... of the structure master
    V2SiageListOut,         // 65 ... of a finish-list file
    V2KamokuSetOut,         // 66 ... of the cost-item settings
    Ver3BukkenIn,           // 68 project data input of versions 3 to 4.0
    Ver3MstIn,              // 69 master input of versions 3 to 4.0
    Ver3BukkenOut,          // 70 project data output of versions 3 to 4.0
    Ver3MstOut,             // 71 master output of versions 3 to 4.0
    SiageHyo,               // 80 finish overview table
    Dokkingu,               // 90 docking (on the project and on the source)
    KdTategu,               // 91 import of fittings from the structural take-off
    DataJoho,               // 95 file information
    Haikeishoku,            // 96 background colours
    Biko,                   // 97 remarks of the project list
    Shiyochu,               // 99 in use: the database is open by the login
    KyotuGaiyo2,            // A0 outline screen 2
    TateguKigo,             // C3 fitting symbol entry
    TateguMawariHenko,      // C4 batch change of fitting surroundings
    TateguMawariNyuryoku,   // C5 batch entry of fittings
    TypeTateguHiroi,        // T1 type fittings take-off
    TypeTateguIchiran,      // T2 type fittings list
    TypeTateguKigo,         // T3 type fitting symbol entry
    TypeTateguMawariHenko,  // T4 type batch change of surroundings
    TypeTateguMawariNyuryoku, // T5 type batch entry of fittings
    TypeIchiran,            // D1 type list of the type take-off
    TypeHiroi,              // D2 type take-off
    TypeHiroiOpen,          // D3 the type take-off screen while open
    GakushuMst,             // G1 learning master
    TateguAllReplace,       // G2 fitting symbol bulk replace
};

// Every kind with its stored code, in the order of the enumeration.
inline constexpr std::array<std::pair<LockKind, std::string_view>, 80> kLockCodes{{
    {LockKind::MeishoMst, "01"},          {LockKind::TaniMst, "02"},
    {LockKind::YotoMst, "03"},            {LockKind::SiageListMst, "04"},
    {LockKind::KamokuSet, "05"},          {LockKind::KozoMst, "06"},
    {LockKind::SugatazuMst, "07"},        {LockKind::TateguKanrenMst, "08"},
    {LockKind::Keisan, "10"},             {LockKind::SaimokuSet, "11"},
    {LockKind::MokuzaiLoss, "12"},        {LockKind::JokenSet, "13"},
    {LockKind::CodeSet, "14"},            {LockKind::MeishoTorikomiSet, "15"},
    {LockKind::SiageHeyaIchiran, "16"},   {LockKind::SiageHiroi, "17"},
    {LockKind::MokuzaiHeyaIchiran, "18"}, {LockKind::MokuzaiHiroi, "19"},
    {LockKind::ChohyoGamen, "20"},        {LockKind::Insatu, "21"},
    {LockKind::TsuikaMeisho, "22"},       {LockKind::KyotuGaiyo, "23"},
    {LockKind::GaiyoKamoku, "24"},        {LockKind::GaiyoBubun, "25"},
    {LockKind::GaiyoType, "26"},          {LockKind::BuiSum, "27"},
    {LockKind::KamSum, "28"},             {LockKind::Fukusha, "30"},
    {LockKind::Sakujo, "31"},             {LockKind::FddHozon, "32"},
    {LockKind::FddYomikomi, "33"},        {LockKind::NamaeHenko, "34"},
    {LockKind::FolderIdo, "35"},          {LockKind::OcrNyuryoku, "40"},
    {LockKind::V1BukkenHenkan, "41"},     {LockKind::V2BukkenHenkan, "42"},
    {LockKind::V1MstHenkan, "43"},        {LockKind::V2MstHenkan, "44"},
    {LockKind::KihonJoho, "50"},          {LockKind::MstKankyo, "51"},
    {LockKind::UserSet, "52"},            {LockKind::SinkiShufuku, "53"},
    {LockKind::TateguIchiran, "54"},      {LockKind::TateguHiroi, "55"},
    {LockKind::TrelvanOut, "56"},         {LockKind::CsvOut, "57"},
    {LockKind::SiageList, "58"},          {LockKind::SiageHeyaIchiranOpen, "59"},
    {LockKind::V2BukkenOut, "60"},        {LockKind::V2MeishoMstOut, "61"},
    {LockKind::V2TaniMstOut, "62"},       {LockKind::V2YotoMstOut, "63"},
    {LockKind::V2KozoMstOut, "64"},       {LockKind::V2SiageListOut, "65"},
    {LockKind::V2KamokuSetOut, "66"},     {LockKind::Ver3BukkenIn, "68"},
    {LockKind::Ver3MstIn, "69"},          {LockKind::Ver3BukkenOut, "70"},
    {LockKind::Ver3MstOut, "71"},         {LockKind::SiageHyo, "80"},
    {LockKind::Dokkingu, "90"},           {LockKind::KdTategu, "91"},
    {LockKind::DataJoho, "95"},           {LockKind::Haikeishoku, "96"},
    {LockKind::Biko, "97"},               {LockKind::Shiyochu, "99"},
    {LockKind::KyotuGaiyo2, "A0"},        {LockKind::TateguKigo, "C3"},
    {LockKind::TateguMawariHenko, "C4"},  {LockKind::TateguMawariNyuryoku, "C5"},
    {LockKind::TypeTateguHiroi, "T1"},    {LockKind::TypeTateguIchiran, "T2"},
    {LockKind::TypeTateguKigo, "T3"},     {LockKind::TypeTateguMawariHenko, "T4"},
    {LockKind::TypeTateguMawariNyuryoku, "T5"}, {LockKind::TypeIchiran, "D1"},
    {LockKind::TypeHiroi, "D2"},          {LockKind::TypeHiroiOpen, "D3"},
    {LockKind::GakushuMst, "G1"},
    {LockKind::TateguAllReplace, "G2"},
}};

constexpr bool lockCodesInOrder()
{
    for (std::size_t i = 0; i < kLockCodes.size(); ++i)
        if (static_cast<std::size_t>(kLockCodes[i].first) != i || kLockCodes[i].second.size() != 2)
            return false;
    return true;
}
static_assert(kLockCodes.size() == static_cast<std::size_t>(LockKind::TateguAllReplace) + 1 && lockCodesInOrder());

// The stored two-character code of `kind`.
constexpr std::string_view code(LockKind kind)
{
    return kLockCodes[static_cast<std::size_t>(kind)].second;
}

// The stored code as text, for a statement's bound value.
inline QString codeText(LockKind kind)
{
    const std::string_view c = code(kind);
    return QString::fromLatin1(c.data(), qsizetype(c.size()));
}

// The kind of a code read back from the table (trimmed; a one-digit code is
// taken with its leading zero); none for a code no kind has.
inline std::optional<LockKind> lockKindOf(const QString& stored)
{
    QString c = stored.trimmed();
    if (c.size() == 1)
        c.prepend(QLatin1Char('0'));
    for (const auto& [kind, text] : kLockCodes)
        if (c == QLatin1String(text.data(), qsizetype(text.size())))
            return kind;
    return std::nullopt;
}

// The codes of several kinds, for an IN list.
inline QStringList codeTexts(const QList<LockKind>& kinds)
{
    QStringList r;
    for (LockKind k : kinds)
        r << codeText(k);
    return r;
}

// The answer of a lock operation. Free: nobody refuses the operation (a take
// has written the login's row, or finds the login's own row where the
// operation allows it); Busy: somebody holds what refuses it (the holder is
// in AppState::haitaUser where the operation says so), or the operation
// failed.
enum class LockResult { Free, Busy };

} // namespace app

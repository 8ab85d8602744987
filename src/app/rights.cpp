#include "app/rights.h"

#include "app/signin.h"
#include "platform/messages.h"

#include <QHash>

namespace app::rights {

bool grants(const QString& rightsText, int editionCode, Need need)
{
    const auto has = [&](int right) { return signin::hasRight(rightsText, right); };
    switch (need) {
    case Need::None:
        return true;
    case Need::Project:
        return has(1) || has(2);
    case Need::ProjectSave:
    case Need::Folder:
        return has(1);
    case Need::Trash:
        return editionCode == 4 ? has(5) : has(1) || has(2);
    case Need::Master:
        return has(3);
    }
    return false;
}

bool grants(const AppState& s, Need need) { return grants(s.userKengen, s.kihonJohoOpt, need); }

const std::vector<CommandRight>& commandTable()
{
    using enum Need;
    constexpr Window M = Window::Manager;
    constexpr Window S = Window::Shell;
    static const std::vector<CommandRight> table{
        // The project manager. File menu and list.
        {M, "new", None}, {M, "open", None}, {M, "end", None},
        // 物件管理: the project commands with right 1 or 2 (their toolbar
        // buttons and pop-up items follow them), the compressed saves and
        // the folder commands with right 1.
        {M, "editcheck", Project}, {M, "copy", Project}, {M, "moveselect", Project}, {M, "movebatch", Project},
        {M, "move", Project}, {M, "delete", Project}, {M, "delete2", Project}, {M, "fread", Project},
        {M, "rename", Project}, {M, "datarestore", Project}, {M, "deltrash", Trash}, {M, "initbukken", Project},
        {M, "repair", Project}, {M, "shot_*", Project},
        {M, "fsv", ProjectSave}, {M, "selectfsv", ProjectSave},
        {M, "folderadd", Folder}, {M, "folderdelete", Folder}, {M, "foldername", Folder},
        {M, "search", None}, {M, "color", None}, {M, "number", None},
        // 図面ﾃﾞｰﾀ管理.
        {M, "drawing_*", None},
        // ﾏｽﾀｰ管理.
        {M, "dm_namemaster", Master}, {M, "dm_tanimaster", Master}, {M, "dm_youtomaster", Master},
        {M, "dm_kouzomaster", Master}, {M, "dm_siagelist_file", Master}, {M, "dm_KamokuS", Master},
        {M, "dm_Sygatazumaster", Master}, {M, "dm_TateguKanrenMaster", Master}, {M, "dm_GakushuMaster", Master},
        {M, "mst_copy*", Master}, {M, "mst_delete*", Master}, {M, "mst_rename*", Master}, {M, "mst_save*", Master},
        {M, "mst_read", Master}, {M, "mst_lockclear", Master}, {M, "mst_repair", Master},
        // 外部入出力. The older versions' master inputs overwrite the shared
        // masters: the master management right, as ﾏｽﾀｰ管理.
        {M, "dg_ocr_inp", None}, {M, "dg_tev1_inp", None}, {M, "dg_tev2_inp", None}, {M, "dg_tev3_inp", None},
        {M, "dg_tev35_inp", None}, {M, "dg_tev4_inp", None}, {M, "dg_tev1Mst_inp", Master}, {M, "dg_tev2Mst_inp", Master},
        {M, "dg_tev3Mst_inp*", Master}, {M, "dg_tev35Mst_inp*", Master}, {M, "dg_tev40Mst_inp*", Master},
        {M, "dg_Vantorix_inp", None}, {M, "trelvanout", None}, {M, "csvout", None}, {M, "kenseki_in", None},
        {M, "kenseki_out", None}, {M, "dg_V2DataOut", None}, {M, "dg_V3DataOut", None}, {M, "dg_V35DataOut", None},
        {M, "dg_V40DataOut", None}, {M, "dg_V2MstOut*", None}, {M, "dg_V3MstOut*", None}, {M, "dg_V35MstOut*", None},
        {M, "dg_V40MstOut*", None}, {M, "dg_V55CSVOut*", None}, {M, "dg_V60CSVOut*", None}, {M, "dg_V70CSVIn*", None},
        {M, "dg_V60CSVIn*", None}, {M, "dg_SekConv", None}, {M, "mnu_InputIfc", None}, {M, "mnu_output_buibetsu", None},
        // ｵﾌﾟｼｮﾝ. The lock clearer opens for every login, which may clear
        // its own rows; other logins' rows and the whole system need right
        // 3 (checked by the clearer).
        {M, "mnu_Kihon", None}, {M, "do_kan_set", None}, {M, "mnu_Saimoku", None}, {M, "mnu_O2Code", None},
        {M, "mnu_SKout", None}, {M, "mnu_Loss", None}, {M, "mnu_NMIn", None}, {M, "mnu_D9ZSuuInp", None},
        {M, "mnu_OptErrorList", None}, {M, "mnu_OptOutTrelvan", None}, {M, "mnu_OptOutKEdit", None},
        {M, "mnu_MemoryMst", None}, {M, "datacheck", None}, {M, "loginusr", Master}, {M, "initkihon", None},
        {M, "sqltimeout", None}, {M, "vinfo", None},
        // The editing shell: its commands work on the open project only and
        // need no right (list printing is switched inside the print
        // selection), but for the masters' maintenance of its ﾏｽﾀｰ menu.
        {S, "Gaiyou1", None}, {S, "Gaiyou2", None}, {S, "Gaiyou3", None}, {S, "TateguHiroi", None},
        {S, "SiageHyo", None}, {S, "SiageTable", None}, {S, "SiageHiroi", None}, {S, "MokuzaiHiroi", None},
        {S, "NameAdd", None}, {S, "TypeTategu", None}, {S, "TypeHiroi", None}, {S, "BuiSum", None},
        {S, "KamSum", None}, {S, "Keisan", None}, {S, "CalcSum", None}, {S, "CalcKamSum", None}, {S, "Print", None},
        {S, "Check", None}, {S, "Saimoku", None}, {S, "Loss", None}, {S, "CalJ", None}, {S, "KankyoSet", None},
        {S, "OpCdSet", None}, {S, "KamokuSSet", None}, {S, "D9ZSuuInp", None}, {S, "OptOutKEdit", None},
        {S, "MemoryMst", None}, {S, "OptErrorList", None}, {S, "TateguMst", None}, {S, "TateguAllDelete", None},
        {S, "TateguAllReplace", None}, {S, "ShiageCdSearch", None}, {S, "Dokkingu", None}, {S, "KdTategu", None},
        {S, "TateguExcel", None}, {S, "ErrorList", None}, {S, "FileInfo", None}, {S, "Digitaiza", None},
        {S, "DigitaizaIn", None}, {S, "ShiageList", None},
        // ﾏｽﾀｰ: the small masters and the finish-list file, maintained as
        // from the manager's ﾏｽﾀｰ管理, need its right.
        {S, "TaniMst", Master}, {S, "YotoMst", Master}, {S, "KozoMst", Master}, {S, "SiageListMst", Master},
        // The single-window fittings take-off, as 建具拾い.
        {S, "TateguHiroiOld", None},
    };
    return table;
}

namespace {

// The table as the lookups read it: exact keys in a hash, the prefixes of
// the indexed families in a short list.
struct Index {
    QHash<QString, Need> exact[2];
    std::vector<std::pair<QString, Need>> prefixes[2];
    Index()
    {
        for (const CommandRight& r : commandTable()) {
            const int w = static_cast<int>(r.window);
            const QString key = QLatin1String(r.key);
            if (key.endsWith(QLatin1Char('*')))
                prefixes[w].emplace_back(key.chopped(1), r.need);
            else
                exact[w].insert(key, r.need);
        }
    }
};

const Index& index()
{
    static const Index i;
    return i;
}

} // namespace

std::optional<Need> needOf(Window window, const QString& key)
{
    const Index& i = index();
    const int w = static_cast<int>(window);
    if (const auto it = i.exact[w].constFind(key); it != i.exact[w].constEnd())
        return it.value();
    for (const auto& [prefix, need] : i.prefixes[w]) {
        if (!key.startsWith(prefix) || key.size() == prefix.size())
            continue;
        bool indexed = true;
        for (qsizetype c = prefix.size(); c < key.size() && indexed; ++c)
            indexed = key[c].unicode() < 0x80 && key[c].isLetterOrNumber();
        if (indexed)
            return need;
    }
    return std::nullopt;
}

bool allowed(const AppState& s, Window window, const QString& key)
{
    const auto need = needOf(window, key);
    return need && grants(s, *need);
}

QString refusalText(const QString& login, int editionCode, Need need)
{
    QString right;
    switch (need) {
    case Need::Master:
        right = QStringLiteral("ﾏｽﾀｰ管理実行の権限");
        break;
    case Need::Trash:
        right = editionCode == 4 ? QStringLiteral("退避ﾃﾞｰﾀ削除実行の権限") : QStringLiteral("物件管理実行の権限");
        break;
    case Need::ProjectSave:
        right = QStringLiteral("物件管理実行の権限(FDD保存を含む)");
        break;
    default:
        right = QStringLiteral("物件管理実行の権限");
        break;
    }
    return QStringLiteral("ﾛｸﾞｲﾝﾕｰｻﾞｰ｢") + login.trimmed() + QStringLiteral("｣には") + right
           + QStringLiteral("がありません。");
}

QString refusalText(const AppState& s, Need need) { return refusalText(s.loginName, s.kihonJohoOpt, need); }

QString rightRefusalText(const QString& login, int right)
{
    static const char16_t* const rights[] = {u"物件管理実行の権限", u"物件管理実行の権限(FDD保存を除く)", u"ﾏｽﾀｰ管理実行の権限",
                                             u"ﾌﾟﾙｰﾌﾘｽﾄ､仕上ﾘｽﾄ印刷の権限", u"退避ﾃﾞｰﾀ削除実行の権限"};
    const QString what = right >= 1 && right <= 5 ? QString::fromUtf16(rights[right - 1]) : QStringLiteral("権限");
    return QStringLiteral("ﾛｸﾞｲﾝﾕｰｻﾞｰ｢") + login.trimmed() + QStringLiteral("｣には") + what + QStringLiteral("がありません。");
}

void refuse(const AppState& s, Need need) { platform::msgBox(refusalText(s, need), platform::mb::Critical); }

bool check(const AppState& s, Need need)
{
    if (grants(s, need))
        return true;
    refuse(s, need);
    return false;
}

bool check(const AppState& s, Window window, const QString& key)
{
    const auto need = needOf(window, key);
    if (!need) {
        // A command the table does not name runs for nobody.
        refuse(s, Need::Master);
        return false;
    }
    return check(s, *need);
}

} // namespace app::rights

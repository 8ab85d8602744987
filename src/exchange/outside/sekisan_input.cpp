#include "exchange/outside/sekisan_input.h"

#include "exchange/outside/conv_code.h"
#include "exchange/outside/outside_text.h"
#include "platform/cp932.h"

#include <QFile>
#include <QSet>
#include <utility>

namespace exchange::outside {

namespace {

// The digits at the start of `s` as a number, nullopt when there are none.
std::optional<int> sekiLeadingNumber(QStringView s)
{
    qsizetype n = 0;
    while (n < s.size() && s[n] >= u'0' && s[n] <= u'9' && n < 9)
        ++n;
    if (n == 0)
        return std::nullopt;
    return s.left(n).toInt();
}

// Whether a code of the file fits its conversion column, read as the code
// lists read it (text that is no number, or a number beyond the reading's
// range, reads as 0 and fits): the value must lie in 0..`largest`.
bool SekisanCodeFits(long value, long largest)
{
    return value >= 0 && value <= largest;
}

// StoreLine over a list the table may keep as it stands.
bool sekiStoreLine(SekisanTable& table, ModConvCode::ConvCode& codes, QStringList&& line, int index)
{
    if (line.size() < kSekisanReadFields || index < 0)
        return false;
    if (table.lines.size() <= size_t(index))
        table.lines.resize(size_t(index) + 1);
    QStringList& fields = table.lines[size_t(index)];
    fields = std::move(line);
    fields.resize(kSekisanReadFields);
    codes.MCCAddKoshu(fields[39], fields[40], QString(), fields[41]);
    codes.MCCAddBui(fields[16], fields[37]);
    codes.MCCAddTani(fields[45]);
    const QString floor = fields[14].trimmed();
    if (floor.isEmpty())
        return true;
    int* maximum = &table.maxFloor;
    QStringView digits = floor;
    if (floor.startsWith(QLatin1Char('B'))) {
        maximum = &table.maxBasement;
        digits = digits.mid(1);
    } else if (floor.startsWith(QLatin1Char('P'))) {
        maximum = &table.maxPenthouse;
        digits = digits.mid(1);
    }
    if (const std::optional<int> n = sekiLeadingNumber(digits); n && *n >= *maximum)
        *maximum = *n;
    return true;
}

} // namespace

bool StoreLine(SekisanTable& table, ModConvCode::ConvCode& codes, const QStringList& fields, int index)
{
    return sekiStoreLine(table, codes, QStringList(fields), index);
}

std::optional<SekisanTable> ReadSekisanBytes(const QByteArray& bytes, ModConvCode::ConvCode& codes, SekisanReadError* error)
{
    SekisanTable table;
    auto fail = [&](const QString& what, int line) -> std::optional<SekisanTable> {
        if (error)
            *error = {what + QString::number(line), line};
        return std::nullopt;
    };
    qsizetype at = 0;
    int index = 0;
    QSet<std::pair<QString, QString>> fitting; // part code and work type pairs found to fit
    while (at < bytes.size()) {
        const QByteArrayView lineBytes = NextOutsideLine(bytes, at);
        if (lineBytes.size() > kSekisanMaxLine)
            return fail(QStringLiteral("入力ファイルの行が長すぎます。行:"), index);
        bool valid = false;
        QString text = platform::cp932::decode(lineBytes, &valid);
        if (!valid)
            return fail(QStringLiteral("入力ファイルにShift-JISでない文字があります。行:"), index);
        text.remove(QLatin1Char('"'));
        if (text.isEmpty()) {
            // nothing to store
        } else if (!sekiStoreLine(table, codes, text.split(QLatin1Char(',')), index)) {
            return fail(QStringLiteral("入力ファイルの行の項目数が足りません。行:"), index);
        } else if (const QStringList& fields = table.lines[size_t(index)];
                   !fitting.contains({fields[16], fields[39]})) {
            // The conversion table holds part codes in four digits and work
            // types in seven: a longer or negative code could never be set.
            if (!SekisanCodeFits(ModConvCode::MCCToInt(fields[16]), 9999) ||
                !SekisanCodeFits(ModConvCode::MCCToLong(fields[39]), 9999999))
                return fail(QStringLiteral("入力ファイルの部位コードまたは工種コードが範囲外です。行:"), index);
            fitting.insert({fields[16], fields[39]});
        }
        ++index;
    }
    return table;
}

std::optional<SekisanTable> ReadSekisanFile(const QString& path, ModConvCode::ConvCode& codes, SekisanReadError* error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = {QStringLiteral("入力ファイルを開けません。") + f.errorString() + QStringLiteral(" 行:0"), 0};
        return std::nullopt;
    }
    return ReadSekisanBytes(f.readAll(), codes, error);
}

} // namespace exchange::outside

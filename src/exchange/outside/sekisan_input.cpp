#include "exchange/outside/sekisan_input.h"

#include "exchange/outside/conv_code.h"
#include "exchange/outside/outside_text.h"
#include "platform/cp932.h"

#include <QFile>
#include <QSet>
#include <array>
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

// StoreLine over a line the table may keep as it stands.
bool sekiStoreLine(SekisanTable& table, ModConvCode::ConvCode& codes, SekisanLine&& line, int index)
{
    if (line.isEmpty() || index < 0)
        return false;
    if (table.lines.size() <= size_t(index))
        table.lines.resize(size_t(index) + 1);
    SekisanLine& fields = table.lines[size_t(index)];
    fields = std::move(line);
    codes.MCCAddKoshu(fields.field(39), fields.field(40), QString(), fields.field(41));
    codes.MCCAddBui(fields.field(16), fields.field(37));
    codes.MCCAddTani(fields.field(45));
    const QStringView floor = fields[14].trimmed();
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

// Where the fields 0 to 45 of `text` start; false for fewer than 46 fields.
bool sekiFieldStarts(const QString& text, std::array<qsizetype, kSekisanReadFields + 1>& starts)
{
    starts[0] = 0;
    qsizetype from = 0;
    for (int n = 1; n <= kSekisanReadFields; ++n) {
        const qsizetype comma = text.indexOf(QLatin1Char(','), from);
        if (comma < 0) {
            if (n < kSekisanReadFields)
                return false;
            starts[size_t(n)] = text.size() + 1;
            return true;
        }
        starts[size_t(n)] = from = comma + 1;
    }
    return true;
}

} // namespace

SekisanLine::SekisanLine(const QStringList& fields)
    : hasFields_(fields.size() >= kSekisanReadFields)
{
    if (!hasFields_)
        return;
    for (int n = 0; n < kSekisanReadFields; ++n) {
        starts_[size_t(n)] = text_.size();
        text_ += fields[n];
        text_ += QLatin1Char(',');
    }
    starts_[kSekisanReadFields] = text_.size();
}

SekisanLine::SekisanLine(QString text, const std::array<qsizetype, kSekisanReadFields + 1>& starts)
    : text_(std::move(text)), starts_(starts), hasFields_(true)
{
}

bool operator==(const SekisanLine& a, const SekisanLine& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype n = 0; n < a.size(); ++n)
        if (a[n] != b[n])
            return false;
    return true;
}

bool StoreLine(SekisanTable& table, ModConvCode::ConvCode& codes, const QStringList& fields, int index)
{
    return sekiStoreLine(table, codes, SekisanLine(fields), index);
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
        std::array<qsizetype, kSekisanReadFields + 1> starts;
        if (text.isEmpty()) {
            // nothing to store
        } else if (!sekiFieldStarts(text, starts) ||
                   !sekiStoreLine(table, codes, SekisanLine(std::move(text), starts), index)) {
            return fail(QStringLiteral("入力ファイルの行の項目数が足りません。行:"), index);
        } else if (const SekisanLine& fields = table.lines[size_t(index)];
                   !fitting.contains({fields.field(16), fields.field(39)})) {
            // The conversion table holds part codes in four digits and work
            // types in seven: a longer or negative code could never be set.
            if (!SekisanCodeFits(ModConvCode::MCCToInt(fields.field(16)), 9999) ||
                !SekisanCodeFits(ModConvCode::MCCToLong(fields.field(39)), 9999999))
                return fail(QStringLiteral("入力ファイルの部位コードまたは工種コードが範囲外です。行:"), index);
            fitting.insert({fields.field(16), fields.field(39)});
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

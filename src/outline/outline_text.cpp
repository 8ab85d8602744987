/*
 * Tests and formats the texts of the outline screens and carries their saves. CheckArea sorts an
 * area text into a result that AreaMessage turns into words, both reading the limits from one
 * table by area number. A save holds a Transaction while it writes and commits last, since leaving
 * the scope earlier undoes the work.
 */
#include "outline/outline_text.h"

#include "platform/error.h"
#include "platform/messages.h"

namespace outline {

using platform::Currency;
namespace mb = platform::mb;

namespace {

struct AreaSpec {
    const char16_t* name;
    std::int64_t maxHundredths;
    const char16_t* maxText;
};
const AreaSpec kAreas[] = {
    {u"建築面積", 9999999, u"９９９９９．９９"},
    {u"外壁面積", 9999999, u"９９９９９．９９"},
    {u"延床面積", 99999999, u"９９９９９９．９９"},
    {u"延容積", 999999999, u"９９９９９９９．９９"},
};

} // namespace

QString Fixed2(Currency c)
{
    // Division drops digits past the second decimal instead of rounding: 1.2399 is 12399 scaled,
    // gives 123 and shows "1.23". The sign is taken afterwards, so -0.0050 becomes "0.00" without
    // a minus.
    const std::int64_t hundredths = c.scaled / 100;
    const bool neg = hundredths < 0;
    const std::int64_t a = neg ? -hundredths : hundredths;
    return QStringLiteral("%1%2.%3").arg(neg ? QStringLiteral("-") : QString()).arg(a / 100).arg(int(a % 100), 2, 10, QLatin1Char('0'));
}

QString RightAligned(const QString& text, int width)
{
    if (text.size() >= width)
        return text.right(width);
    return QString(width - text.size(), QLatin1Char(' ')) + text;
}

AreaCheck CheckArea(int area, const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return AreaCheck::Empty;
    Currency c;
    if (!Currency::parse(t, c))
        return AreaCheck::NotNumber;
    if (c < Currency::fromScaled(Currency::Scale))
        return AreaCheck::BelowOne;
    // Compared with all four decimals, so 99999.9901 is already above 99999.99.
    if (c > Currency::fromScaled(kAreas[area].maxHundredths * 100))
        return AreaCheck::AboveMax;
    return AreaCheck::Ok;
}

QString AreaName(int area) { return QString::fromUtf16(kAreas[area].name); }

QString AreaMessage(int area, AreaCheck check)
{
    const QString name = AreaName(area);
    switch (check) {
    case AreaCheck::NotNumber: return name + QStringLiteral("を正しく入力してください");
    case AreaCheck::BelowOne: return name + QStringLiteral("は１以上を入力してください");
    case AreaCheck::AboveMax: return name + QStringLiteral("は") + QString::fromUtf16(kAreas[area].maxText) + QStringLiteral("以下を入力してください");
    default: return {};
    }
}

bool AskFillEmptyAreas(int icon)
{
    return platform::msgBox(QStringLiteral("建築面積から延容積に入力されていない項目があります\r\n"
                                           "入力されていない項目には 1をｾｯﾄしますがよろしいですか？"),
                            mb::YesNo | icon, QStringLiteral("入力確認")) == mb::Yes;
}

Transaction::~Transaction()
{
    if (done_)
        return;
    // An exception leaving a destructor would end the program.
    try {
        c_.rollbackTrans();
    } catch (const platform::Error&) {
        // The connection's own failure is what the caller reports.
    }
}

void Transaction::commit()
{
    c_.commitTrans();
    // Set after the call returns: a commit that throws still gets the rollback.
    done_ = true;
}

void InsertRow(platform::db::Connection& c, const QString& table, const QStringList& columns,
               const std::vector<platform::Value>& values)
{
    QStringList marks;
    // One mark per column, so values must match columns in number and order.
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    c.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
              values);
}

} // namespace outline

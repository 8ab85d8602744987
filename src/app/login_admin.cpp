/*
 * Reads, adds, changes and deletes the rows of the login table `ログイン` on the system connection,
 * and supplies the layout of the dialog that edits them. A login's rights are one text, a '1' at
 * position n granting right n; RightsText builds it from the dialog's boxes and ReadLogins unpacks
 * it again. UpdateLogin and InsertLogin pass that text through mayWrite before they touch the
 * table, while DeleteLogin asks just for the master management right. The in-use mark is tested
 * inside the UPDATE and DELETE statements themselves, so a login that signs in after an earlier
 * Chk_InUse is still caught.
 */
#include "app/login_admin.h"

#include "app/options.h"
#include "app/rights.h"
#include "app/schema/procedures.h"
#include "app/signin.h"
#include "platform/error.h"
#include "platform/messages.h"

using platform::Value;
using platform::db::Connection;

namespace login_admin {

namespace {

// A row that another workstation has not marked in use; the signed-in
// login's own row always qualifies.
const QString kNotInUseElsewhere =
    QStringLiteral("(使用状況 IS NULL OR 使用状況 <> '1' OR ユーザー名 = ?)");

// Whether the signed-in login may write a login with the rights text
// `wanted` over one holding `kept`: the master management right, and no
// right of the edition's dialog it lacks that `kept` does not hold. A
// refusal shows its box.
bool mayWrite(const AppState& s, const QString& wanted, const QString& kept)
{
    if (!app::rights::check(s, app::rights::Need::Master))
        return false;
    // Only a right that is being added is tested; taking one away passes. With `wanted` holding 1
    // and 3 and a signed-in login holding just 3, a `kept` with 1 is accepted, but an empty `kept`
    // is refused on right 1.
    for (int right : BoxLayoutFor(s.kihonJohoOpt).boxes) {
        if (signin::hasRight(wanted, right) && !signin::hasRight(s.userKengen, right) && !signin::hasRight(kept, right)) {
            platform::msgBox(app::rights::rightRefusalText(s.loginName, right), platform::mb::Critical);
            return false;
        }
    }
    return true;
}

} // namespace

std::vector<LoginRow> ReadLogins(AppState& s)
{
    std::vector<LoginRow> rows;
    auto rs = app::SystemConnection(s).query(QStringLiteral("SELECT ユーザー名, 権限２ FROM ログイン"));
    while (rs && !rs->eof()) {
        LoginRow r;
        r.name = rs->value(0).toDisplayText().trimmed();
        const QString rights = rs->value(1).toDisplayText();
        for (int k = 1; k <= 5; ++k)
            r.rights[k - 1] = signin::hasRight(rights, k);
        rows.push_back(std::move(r));
        rs->moveNext();
    }
    if (rs)
        rs->close();
    return rows;
}

bool Chk_InUse(AppState& s, const QString& name)
{
    auto rs = app::SystemConnection(s).query(QStringLiteral("SELECT ユーザー名, 使用状況 FROM ログイン WHERE ユーザー名 = ?"),
                              {name.trimmed()});
    // No result or no such row answers "in use", so the caller does not go on with a login that
    // could not be read.
    if (!rs || rs->eof())
        return true;
    const Value mark = rs->value(1);
    const bool inUse = !mark.isNull() && mark.toDisplayText() == QLatin1String("1")
                       && !app::sameLogin(rs->value(0).toDisplayText(), s.loginName);
    rs->close();
    return inUse;
}

bool LoginExists(AppState& s, const QString& name)
{
    auto rs = app::SystemConnection(s).callProcedure(QStringLiteral("usp_ログイン"),
                                      {name.trimmed().leftJustified(kNameBytes, QLatin1Char(' '))});
    const bool found = rs && !rs->eof();
    if (rs)
        rs->close();
    return found;
}

// Positions count from 1 and the text is padded to 20 characters. Outside edition 2 there is no
// box for right 4, so its position is always '1'. Edition 4 with boxes 1 and 5 ticked gives "1
// 11", edition 2 with boxes 1 and 4 gives "1  1".
QString RightsText(int editionCode, const Rights& boxes)
{
    const auto flag = [&](int box) { return boxes[box - 1] ? QLatin1Char('1') : QLatin1Char(' '); };
    QString text(5, QLatin1Char(' '));
    text[0] = flag(1);
    text[2] = flag(3);
    if (editionCode == 2) {
        text[1] = flag(2);
        text[3] = flag(4);
    } else {
        text[3] = QLatin1Char('1');
        if (editionCode == 4)
            text[4] = flag(5);
    }
    return text.leftJustified(20, QLatin1Char(' '));
}

// The column list and the heading list of an edition must stay the same length. Headings are
// numbered in display order.
GridLayout GridLayoutFor(int editionCode)
{
    if (editionCode == 2)
        return {6090, 5730, {2, 3, 4, 5}, {QStringLiteral("権限1"), QStringLiteral("権限2"), QStringLiteral("権限3"), QStringLiteral("権限4")}, 6};
    if (editionCode == 4)
        return {5340, 4995, {2, 4, 6}, {QStringLiteral("権限1"), QStringLiteral("権限2"), QStringLiteral("権限3")}, 6};
    return {5070, 4740, {2, 4}, {QStringLiteral("権限1"), QStringLiteral("権限2")}, 8};
}

// The `boxes` numbers are the positions used by RightsText and mayWrite; the captions just count
// the boxes shown. In edition 4 the box captioned 権限３ is therefore right 5.
BoxLayout BoxLayoutFor(int editionCode)
{
    const QString r1 = QStringLiteral("権限１ ※物件管理実行の権限");
    if (editionCode == 2)
        return {3705, 1635, {1, 2, 3, 4},
                {r1, QStringLiteral("権限２ ※物件管理実行の権限(FDD保存を除く)"), QStringLiteral("権限３ ※ﾏｽﾀｰ管理実行の権限"),
                 QStringLiteral("権限４ ※ﾌﾟﾙｰﾌﾘｽﾄ､仕上ﾘｽﾄ印刷の権限")}};
    if (editionCode == 4)
        return {3405, 1335, {1, 3, 5},
                {r1, QStringLiteral("権限２ ※ﾏｽﾀｰ管理実行の権限"), QStringLiteral("権限３ ※退避ﾃﾞｰﾀ削除実行の権限")}};
    return {3105, 1035, {1, 3}, {r1, QStringLiteral("権限２ ※ﾏｽﾀｰ管理実行の権限")}};
}

Write UpdateLogin(AppState& s, const QString& name, const std::optional<QString>& password, const QString& rightsText)
{
    Connection& c = app::SystemConnection(s);
    const QString kept =
        c.scalar(QStringLiteral("SELECT 権限２ FROM ログイン WHERE ユーザー名 = ?"), {name.trimmed()}).toDisplayText();
    if (!mayWrite(s, rightsText, kept))
        return Write::Refused;
    // Holds two placeholders, so both updates below must end their values with the edited name and
    // then the signed-in login.
    const QString where = QStringLiteral(" WHERE ユーザー名 = ? AND ") + kNotInUseElsewhere;
    long long changed = 0;
    // A new password ends what an empty one allowed.
    const QString emptyAllowed = c.columnExists(QStringLiteral("ログイン"), QStringLiteral("空ﾊﾟｽﾜｰﾄﾞ許可"))
                                     ? QStringLiteral(", 空ﾊﾟｽﾜｰﾄﾞ許可 = NULL")
                                     : QString();
    // Without a password, the stored one and the empty-password permission stay as they are.
    if (password)
        changed = c.execute(QStringLiteral("UPDATE ログイン SET PASSWORD = ?, 権限 = 1, 権限２ = ?") + emptyAllowed + where,
                            {schema::hashPassword(*password), rightsText, name.trimmed(), s.loginName.trimmed()});
    else
        changed = c.execute(QStringLiteral("UPDATE ログイン SET 権限 = 1, 権限２ = ?") + where,
                            {rightsText, name.trimmed(), s.loginName.trimmed()});
    // No row changed also covers a name that no longer exists; both answer InUse.
    return changed > 0 ? Write::Done : Write::InUse;
}

bool InsertLogin(AppState& s, const QString& name, const QString& password, const QString& rightsText)
{
    // A new login has no earlier rights, so each box ticked must be a right the signed-in login
    // holds itself.
    if (!mayWrite(s, rightsText, {}))
        return false;
    Connection& c = app::SystemConnection(s);
    c.execute(QStringLiteral("INSERT INTO ログイン (ユーザー名, PASSWORD, 権限, 権限２) VALUES (?, ?, 1, ?)"),
              {name.trimmed(), schema::hashPassword(password), rightsText});
    // A login added without a password: the administrator lets it sign in so.
    if (password.trimmed().isEmpty() && c.columnExists(QStringLiteral("ログイン"), QStringLiteral("空ﾊﾟｽﾜｰﾄﾞ許可")))
        c.execute(QStringLiteral("UPDATE ログイン SET 空ﾊﾟｽﾜｰﾄﾞ許可 = '1' WHERE ユーザー名 = ?"), {name.trimmed()});
    return true;
}

Write DeleteLogin(AppState& s, const QString& name)
{
    if (!app::rights::check(s, app::rights::Need::Master))
        return Write::Refused;
    Connection& c = app::SystemConnection(s);
    // A signed-in login (this one included) is never deleted.
    if (c.execute(QStringLiteral("DELETE FROM ログイン WHERE ユーザー名 = ? AND (使用状況 IS NULL OR 使用状況 <> '1')"),
                  {name.trimmed()})
        == 0)
        return Write::InUse;
    // Done only after the login row is gone, so a refused deletion leaves these rows alone;
    // otherwise a later login of the same name would meet them.
    if (c.tableExists(QStringLiteral("ﾊﾟｽﾜｰﾄﾞ誤り")))
        c.execute(QStringLiteral("DELETE FROM ﾊﾟｽﾜｰﾄﾞ誤り WHERE ユーザー名 = ?"), {name.trimmed()});
    return Write::Done;
}

} // namespace login_admin

/*
 * Keeps the thirteen default cost codes of `科目設定` in step between the table, the window's boxes
 * and the open project's memory. The order in items() ties this together: read() selects the
 * columns in that order, write() inserts them in it, and the other box functions use the same
 * index for labels and slots. Codes lose their leading zeros on the way to the boxes and get them
 * back on the way to the table. KTable_MstSet() goes round the boxes and copies the stored
 * defaults straight into a project.
 */
#include "masters/settings/kamoku_set.h"

#include "app/name_kinds.h"
#include "common/code_text.h"
#include "platform/error.h"
#include "platform/messages.h"

namespace KamokuSet {

using platform::Value;
using platform::db::Connection;

// An index into this array is also the index into Codes, so moving an entry moves its box, column,
// label and slot together. Slot numbers do not follow the order: `建具内装` has 11 and stands between
// 6 and 7.
const std::array<Item, kCount>& items()
{
    static const std::array<Item, kCount> all = {{
        {u"建具本体", u"建具本体", 1},
        {u"集計先科目１", u"木製建具工事", 0},
        {u"集計先科目２", u"金属製建具工事", 0},
        {u"建具塗装", u"建具塗装", 2},
        {u"建具ガラス", u"建具ガラス", 3},
        {u"建具モルタル", u"建具モルタル", 4},
        {u"建具コーキング", u"建具コーキング", 5},
        {u"建具金物", u"建具金物", 6},
        {u"建具内装", u"建具内装", 11},
        {u"建具その他", u"建具その他", 7},
        {u"仕上拾い", u"仕上拾い", 8},
        {u"木材本体", u"木材本体", 9},
        {u"木材塗装", u"木材塗装", 10},
    }};
    return all;
}

namespace {

QStringList columns()
{
    QStringList out;
    for (const Item& i : items())
        out << QString::fromUtf16(i.column);
    return out;
}

// A code right-aligned in three with its leading blanks as zeros.
QString zeroFilled(const QString& box)
{
    // "5" becomes "  5" and then "005"; an empty box becomes "000". A code longer than three
    // characters is not cut, since rightJustified only pads here.
    return kyotu::LSpaceToZero(box.trimmed().rightJustified(3, u' ')).toDisplayText();
}

} // namespace

Codes read(Connection& c)
{
    Codes out;
    auto rs = c.query(QStringLiteral("SELECT %1 FROM 科目設定").arg(columns().join(QStringLiteral(", "))));
    if (rs->eof())
        return out;
    for (int i = 0; i < kCount; ++i) {
        const Value v = rs->value(i);
        // A stored "005" is shown as "5", and a Null gives an empty box.
        out[size_t(i)] = v.isNull() ? QString() : kyotu::LZeroToSpace(v.toDisplayText()).toDisplayText().trimmed();
    }
    return out;
}

QString storedCode(const QString& box)
{
    // The blank test must come before the filling, because zeroFilled would turn an empty box into
    // "000" instead of the three blanks that mark it as not entered.
    return box.trimmed().isEmpty() ? QStringLiteral("   ") : zeroFilled(box);
}

void write(Connection& c, const Codes& boxes)
{
    platform::db::Params values;
    QStringList marks;
    for (const QString& b : boxes) {
        values.push_back(storedCode(b));
        marks << QStringLiteral("?");
    }
    // The transaction starts outside the try, so a failed start is not followed by a rollback.
    // Delete and insert belong together: on its own, a failed insert would leave the table without
    // its row.
    c.beginWriteTrans();
    try {
        c.execute(QStringLiteral("DELETE FROM 科目設定"));
        c.execute(QStringLiteral("INSERT INTO 科目設定 (%1) VALUES (%2)")
                      .arg(columns().join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                  values);
        c.commitTrans();
    } catch (...) {
        c.rollbackTrans();
        throw;
    }
}

std::vector<int> emptyBoxes(const Codes& boxes)
{
    std::vector<int> out;
    for (int i = 0; i < kCount; ++i)
        if (boxes[size_t(i)].trimmed().isEmpty())
            out.push_back(i);
    return out;
}

QString emptyBoxesQuestion(const std::vector<int>& empty)
{
    QStringList labels;
    for (const int i : empty)
        labels << QString::fromUtf16(items()[size_t(i)].label);
    return labels.join(QStringLiteral("、")) + QStringLiteral("のｺｰﾄﾞが未入力です。\r\n")
           + QStringLiteral("ｺｰﾄﾞ未入力の場合、科目セットができません。\r\n\r\n")
           + QStringLiteral("はい：未入力のまま保存して閉じる\r\nいいえ：保存せずに閉じる\r\nｷｬﾝｾﾙ：入力に戻る");
}

QString name(Connection* project, Connection* master, const QString& code)
{
    // The key is zero-filled, so "5" finds the row whose `分類2` is "005".
    const QString key = zeroFilled(code);
    for (Connection* c : {project, master}) {
        if (!c)
            continue;
        auto rs = c->query(QStringLiteral("SELECT 分類名称 FROM %1 WHERE 分類2 = ? ORDER BY 分類1, 分類2, 分類3")
                               .arg(meisho::tableName(meisho::NameTable::Kamoku)),
                           {key});
        // The first database with a row ends the search, even when the name there is Null; the
        // master is asked only when the project has no row for the code.
        if (!rs->eof())
            return rs->value(0).isNull() ? QString() : rs->value(0).toDisplayText();
    }
    return {};
}

// Items with slot 0 are passed over. An empty box becomes "000" here, while write() stores it as
// three blanks.
void refreshDefaults(app::ProjectOptions& options, const Codes& boxes)
{
    for (int i = 0; i < kCount; ++i)
        if (const int slot = items()[size_t(i)].slot)
            options.kamokuSetCd[size_t(slot)] = zeroFilled(boxes[size_t(i)]);
}

bool KTable_MstSet(Connection& project, Connection* defaults)
{
    namespace mb = platform::mb;
    // These ten columns serve both the SELECT and the INSERT, so the values keep their places.
    const QStringList copied = {QStringLiteral("建具本体"), QStringLiteral("建具塗装"), QStringLiteral("建具ガラス"),
                                QStringLiteral("建具モルタル"), QStringLiteral("建具コーキング"), QStringLiteral("建具金物"),
                                QStringLiteral("建具その他"), QStringLiteral("仕上拾い"), QStringLiteral("木材本体"),
                                QStringLiteral("木材塗装")};
    const QString list = copied.join(QStringLiteral(", "));
    if (!defaults) {
        platform::msgBox(QStringLiteral("ﾏｽﾀｰﾃﾞｰﾀ（科目設定.ru2）のｱｸｾｽに失敗しました。"), mb::Critical,
                         QStringLiteral("MstData Lead Error"));
        return false;
    }
    // The defaults are read completely before the project is touched, so a failure while reading
    // them leaves its row alone.
    platform::db::Params values;
    try {
        auto rs = defaults->query(QStringLiteral("SELECT %1 FROM 科目設定").arg(list));
        if (!rs->eof())
            for (int i = 0; i < copied.size(); ++i)
                values.push_back(rs->value(i));
    } catch (const platform::Error&) {
        platform::msgBox(QStringLiteral("ﾏｽﾀｰﾃﾞｰﾀﾃｰﾌﾞﾙ（科目設定.ru2_科目設定）のｱｸｾｽに失敗しました。"), mb::Critical,
                         QStringLiteral("MstData Lead Error"));
        return false;
    }
    // The project keeps its own row when there is nothing to put in its place.
    if (values.empty()) {
        platform::msgBox(QStringLiteral("ﾏｽﾀｰﾃﾞｰﾀ（科目設定.ru2）にデータがありません。"), mb::Exclamation,
                         QStringLiteral("科目設定ｴﾗｰ"));
        return false;
    }
    // Tells the catch below how far the work got: a failure at the start or in the delete names
    // the work file, a later one the table in it.
    bool deleted = false;
    try {
        project.beginWriteTrans();
        project.execute(QStringLiteral("DELETE FROM 科目設定"));
        deleted = true;
        // Ten columns need nine times "?, " and a last "?".
        project.execute(QStringLiteral("INSERT INTO 科目設定 (%1) VALUES (%2)")
                            .arg(list, QStringLiteral("?, ").repeated(copied.size() - 1) + QStringLiteral("?")),
                        values);
        project.commitTrans();
        return true;
    } catch (const platform::Error&) {
        // beginWriteTrans itself may have thrown, and then there is no transaction to roll back.
        if (project.inTransaction())
            project.rollbackTrans();
        platform::msgBox(deleted ? QStringLiteral("ﾜｰｸﾃﾞｰﾀﾃｰﾌﾞﾙ（WK･･･.ru2_科目設定）のｱｸｾｽに失敗しました。")
                                 : QStringLiteral("ﾜｰｸﾃﾞｰﾀ（WK･･･.ru2）のｱｸｾｽに失敗しました。"),
                         mb::Critical, QStringLiteral("TempData Lead Error"));
        return false;
    }
}

} // namespace KamokuSet

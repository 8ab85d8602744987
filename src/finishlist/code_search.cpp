/*
 * Builds the room search as SQL text with a parallel list of bound values, runs it, and fills the
 * drop-downs that supply its conditions. The clause builders append to text and values together,
 * so the order in which they are called fixes which value meets which placeholder. ShiageCd_Search
 * reads the class options once and hands them to both statement builders. The part and floor items
 * are plain texts that are later taken apart again by PartCodeOfItem, PartNameOfItem and
 * SearchFloorCode, so their layout must match on both sides.
 */
#include "finishlist/code_search.h"

#include "app/name_kinds.h"
#include "common/code_text.h"
#include "common/sjis_text.h"
#include "platform/value_text.h"

namespace finishlist {

using platform::Value;
using platform::db::Connection;

namespace {

using platform::fieldtext::text;

// Trims first, so blanks typed around a code do not count towards its width: " 12 " at width 10
// becomes "0000000012".
QString zeroFilled(const QString& code, int width)
{
    return kyotu::LSpaceToZero(kyotu::PadSpaceLB(code.trimmed(), width)).toText();
}

QString zerosAsBlanks(const QString& code) { return kyotu::LZeroToSpace(code).toText(); }

} // namespace

// Each clause begins with AND and holds no placeholder, so it can follow any condition without
// shifting the bound values.
QString CategoryClause(int category)
{
    switch (category) {
    case Interior: return QStringLiteral(" AND D1.階ｺｰﾄﾞ1 <> 'GG' AND D1.階ｺｰﾄﾞ1 <> 'ZZ'");
    case Exterior: return QStringLiteral(" AND D1.階ｺｰﾄﾞ1 = 'GG'");
    case Misc: return QStringLiteral(" AND D1.階ｺｰﾄﾞ1 = 'ZZ'");
    default: return {};
    }
}

namespace {

// The class clause of a chosen category: class c, and the unclassified
// rooms too when c is that category's default class.
QString chosenCategoryClass(int c, int defaultClass, platform::db::Params& p)
{
    p.emplace_back(c);
    if (c != defaultClass)
        return QStringLiteral(" AND D1.仕上区分ｺｰﾄﾞ = ?");
    // The class goes in first and the 0 second; both placeholders test the same column, so a
    // default class of 2 binds 2, 0.
    p.emplace_back(0);
    return QStringLiteral(" AND (D1.仕上区分ｺｰﾄﾞ = ? OR D1.仕上区分ｺｰﾄﾞ = ?)");
}

// The three conditions on the line that opens a finish item.
QString lineClause(const CodeSearchConditions& q, platform::db::Params& p)
{
    // Supplies the WHERE that the later clauses extend with AND, so it must be added first. Its
    // conditions on D9 also drop the rooms for which the left join found no line.
    p.emplace_back(SearchPartCode(q.partCode));
    p.emplace_back(SearchFinishCode(q.finishCode));
    p.emplace_back(1);
    return QStringLiteral(" WHERE D9.仕上部位ｺｰﾄﾞ = ? AND D9.仕上仕上ｺｰﾄﾞ = ? AND D9.罫線指示 = ?");
}

} // namespace

ClassOptions ReadClassOptions(Connection& c)
{
    ClassOptions o;
    // The column order matters to the loop below: switches at 0 to 2, defaults at 3 to 5, each as
    // interior, exterior, miscellaneous.
    auto rs = c.query(QStringLiteral("SELECT V4_Opt_内部仕上区分集計, V4_Opt_外部仕上区分集計, V4_Opt_雑仕上区分集計, "
                                     "V4_Opt_仕上区分既定値_内部, V4_Opt_仕上区分既定値_外部, V4_Opt_仕上区分既定値_雑 "
                                     "FROM オプションＶ４"));
    if (rs->eof())
        return o;
    for (int i = 0; i < 3; ++i) {
        o.sumZero[size_t(i)] = text(rs->value(i)).trimmed() == QStringLiteral("1");
        // The default may arrive as a number or as text; text that is no integer gives class 0.
        const Value d = rs->value(3 + i);
        o.defaults[size_t(i)] = d.isNumeric() ? d.toInt() : text(d).trimmed().toInt();
    }
    return o;
}

QString ClassClause(int finishClass, int category, const ClassOptions& o, bool typeRooms, platform::db::Params& p)
{
    if (finishClass < 0)
        return {};
    const int c = finishClass;
    // AnyCategory never gets into this branch, which keeps the index `category - 1` from becoming
    // -1. For type rooms, exterior and miscellaneous go on to the general form below.
    if (typeRooms ? category == Interior : category != AnyCategory)
        return chosenCategoryClass(c, o.defaults[size_t(category - 1)], p);
    // The parenthesis stays open until the return, so that the ORs added in the loop cannot escape
    // the surrounding AND conditions.
    QString sql = QStringLiteral(" AND (D1.仕上区分ｺｰﾄﾞ = ?");
    p.emplace_back(c);
    // Type rooms know only the interior default.
    for (int cat = Interior; cat <= (typeRooms ? Interior : Misc); ++cat)
        if (o.sumZero[size_t(cat - 1)] && c == o.defaults[size_t(cat - 1)]) {
            // Class 0 is accepted just inside the category whose default is the class sought. With
            // class 2, defaults 2, 5, 2 and all switches on, finish rooms get an OR for interior
            // and one for miscellaneous, and the values are 2, 0, 0.
            sql += QStringLiteral(" OR (D1.仕上区分ｺｰﾄﾞ = ?") + (typeRooms ? QString() : CategoryClause(cat)) + QStringLiteral(")");
            p.emplace_back(0);
        }
    return sql + QStringLiteral(")");
}

QString SearchPartCode(const QString& partCode) { return zeroFilled(partCode, 3); }
QString SearchFinishCode(const QString& finishCode) { return zeroFilled(finishCode, 10); }

// Floor codes are compared as two characters with a leading blank, not a zero, so "3階" is searched
// as " 3".
QString SearchFloorCode(const QString& floorItem)
{
    QString f = floorItem;
    f.remove(QStringLiteral("階"));
    return zerosAsBlanks(kyotu::PadSpaceLB(f.trimmed(), 2));
}

SearchStatement FinishRoomStatement(const CodeSearchConditions& q, const ClassOptions& o)
{
    SearchStatement s;
    // The left join to the class names keeps rooms whose class has no name row; their class name
    // is then empty in the result.
    s.sql = QStringLiteral("SELECT D1.*, G2.仕上区分名称 FROM (O_仕上拾Ｄ１ AS D1 LEFT JOIN O_仕上拾Ｄ９ AS D9 "
                           "ON D1.キー１ = D9.キー１) LEFT JOIN O_概要２ AS G2 ON D1.仕上区分ｺｰﾄﾞ = G2.仕上区分コード");
    // From here on the bound values are, in order, part, finish code, 1, the class values and the
    // floor.
    s.sql += lineClause(q, s.params);
    s.sql += ClassClause(q.finishClass, q.category, o, false, s.params);
    s.sql += CategoryClause(q.category);
    // The floor item counts only for the floor-wise search; with both kinds wanted it is ignored.
    if (q.kind == FloorKind && !q.floorItem.trimmed().isEmpty()) {
        s.sql += QStringLiteral(" AND D1.階ｺｰﾄﾞ1 = ?");
        s.params.emplace_back(SearchFloorCode(q.floorItem));
    }
    s.sql += QStringLiteral(" ORDER BY D1.キー２");
    return s;
}

SearchStatement TypeRoomStatement(const CodeSearchConditions& q, const ClassOptions& o)
{
    SearchStatement s;
    // The type name is found by a three-digit key made from the room's code: " 1" is trimmed to
    // "1", becomes "0001", and its last three characters are "001". A room without a matching name
    // still appears.
    s.sql = QStringLiteral("SELECT D1.*, TN.分類名称, G2.仕上区分名称 FROM ((O_仕上拾D1TYPE AS D1 "
                           "LEFT JOIN O_仕上拾D9TYPE AS D9 ON D1.キー１ = D9.キー１) "
                           "LEFT JOIN %1 AS TN ON RIGHT('000' + LTRIM(D1.階ｺｰﾄﾞ1), 3) = TN.分類3) "
                           "LEFT JOIN O_概要２ AS G2 ON D1.仕上区分ｺｰﾄﾞ = G2.仕上区分コード")
                .arg(meisho::tableName(meisho::NameTable::Type));
    s.sql += lineClause(q, s.params);
    s.sql += ClassClause(q.finishClass, q.category, o, true, s.params);
    s.sql += CategoryClause(q.category);
    // Type 5 is searched as " 5", the same blank-filled form as a floor code.
    if (q.kind == TypeKind && q.typeCode >= 0) {
        s.sql += QStringLiteral(" AND D1.階ｺｰﾄﾞ1 = ?");
        s.params.emplace_back(zerosAsBlanks(kyotu::PadSpaceLB(QString::number(q.typeCode), 2)));
    }
    s.sql += QStringLiteral(" ORDER BY D1.キー２");
    return s;
}

std::vector<SearchResultRow> ShiageCd_Search(Connection& c, const CodeSearchConditions& q)
{
    const ClassOptions o = ReadClassOptions(c);
    std::vector<SearchResultRow> rows;
    auto list = [&](const SearchStatement& st, bool type) {
        auto rs = c.query(st.sql, st.params);
        // Finish rooms have no type name column, hence -1, which switches off the replacement
        // below.
        const int typeName = type ? rs->fieldIndex(QStringLiteral("分類名称")) : -1;
        for (; !rs->eof(); rs->moveNext()) {
            SearchResultRow r;
            const QString floor1 = text(rs->value(QStringLiteral("階ｺｰﾄﾞ1")));
            r[0] = text(rs->value(QStringLiteral("仕上区分名称")));
            r[1] = type ? kKindType : kKindFloor;
            r[2] = floor1;
            // The type name takes the place of the code when there is one; otherwise the code
            // stays visible.
            if (type && typeName >= 0 && !text(rs->value(typeName)).isEmpty())
                r[2] = text(rs->value(typeName));
            r[3] = text(rs->value(QStringLiteral("階ｺｰﾄﾞ2")));
            r[4] = text(rs->value(QStringLiteral("部屋ＮＯ")));
            r[5] = text(rs->value(QStringLiteral("部屋名称")));
            r[6] = text(rs->value(QStringLiteral("個所")));
            r[7] = text(rs->value(QStringLiteral("元の部屋階")));
            r[8] = text(rs->value(QStringLiteral("元の部屋部屋ＮＯ")));
            r[9] = text(rs->value(QStringLiteral("備考")));
            r[10] = text(rs->value(QStringLiteral("編集者")));
            // The category word is derived from the floor code. Type rooms leave this cell empty.
            if (!type)
                r[11] = floor1 == QStringLiteral("GG")   ? QStringLiteral("外部")
                        : floor1 == QStringLiteral("ZZ") ? QStringLiteral("雑")
                                                         : QStringLiteral("内部");
            // Cells 12 and 15 are ResKey and ResSeq; 13 and 14 stay empty.
            r[12] = text(rs->value(QStringLiteral("キー１")));
            r[15] = text(rs->value(QStringLiteral("ＳＥＱＮＯ")));
            rows.push_back(r);
        }
    };
    // Two separate tests rather than an else, so that BothKinds runs both statements, finish rooms
    // first.
    if (q.kind != TypeKind)
        list(FinishRoomStatement(q, o), false);
    if (q.kind != FloorKind)
        list(TypeRoomStatement(q, o), true);
    return rows;
}

QStringList PartItems(Connection& c, const modMstBuf::MstBuf& names)
{
    // Same layout as the items below: three blanks for the code, two as a gap, then a blank name.
    // PartCodeOfItem gives "" for it.
    QStringList items{QStringLiteral("     　　　")};
    auto rs = c.query(QStringLiteral("SELECT DISTINCT 仕上ﾘｽﾄ部位ｺｰﾄﾞ FROM O_仕上ﾘｽﾄB1 WHERE 仕上ﾘｽﾄ部位ｺｰﾄﾞ <> ? "
                                     "ORDER BY 仕上ﾘｽﾄ部位ｺｰﾄﾞ"),
                      {Value(QString())});
    for (; !rs->eof(); rs->moveNext()) {
        const QString code = text(rs->value(0));
        if (code.trimmed().isEmpty())
            continue;
        // The name is looked up by the zero-filled code, although the item shows it with blanks.
        QString name = names.getName(meisho::projectKind(meisho::NameTable::Bui), kyotu::LSpaceToZero(code).toText());
        if (name.isEmpty())
            name = QStringLiteral("　　　");
        // The code must fill exactly the first three bytes, because PartCodeOfItem cuts there:
        // "012" is shown as " 12", two blanks and the name.
        items << zerosAsBlanks(kyotu::PadSpaceLB(code, 3)) + QStringLiteral("  ") + name;
    }
    return items;
}

QString PartCodeOfItem(const QString& item) { return func::SjisLeftB(item, 3).trimmed(); }
// The ten bytes include the two blanks of the gap, which leaves eight for the name, or four
// full-width characters.
QString PartNameOfItem(const QString& item) { return func::SjisMidBRest(item, 4, 10).trimmed(); }

QStringList FloorItems(Connection& c)
{
    // The empty first item stands for all floors, as FinishRoomStatement adds no floor condition
    // for it.
    QStringList items{QString()};
    auto rs = c.query(QStringLiteral("SELECT 階構成地下, 階構成一般, 階構成PH FROM O_共通概要A12"));
    if (rs->eof())
        return items;
    // Turns a stored entry into a number of floors: "B2" without its prefix gives 2, while an
    // empty, blank or non-numeric entry gives 0 and so no items.
    auto count = [&](int i, QChar prefix) {
        QString v = text(rs->value(i));
        if (v.isEmpty() || v == QStringLiteral("  "))
            return 0;
        v.remove(prefix);
        return v.trimmed().toInt();
    };
    // Counts down so that the list climbs through the building: "B2", "3" and "P1" give B2, B1,
    // 1階, 2階, 3階, P1.
    for (int n = count(0, u'B'); n >= 1; --n)
        items << QStringLiteral("B%1").arg(n);
    for (int n = 1, top = count(1, QChar()); n <= top; ++n)
        items << QStringLiteral("%1階").arg(n);
    for (int n = 1, top = count(2, u'P'); n <= top; ++n)
        items << QStringLiteral("P%1").arg(n);
    return items;
}

std::vector<std::pair<int, QString>> ClassItems(Connection& c)
{
    std::vector<std::pair<int, QString>> r;
    auto rs = c.query(QStringLiteral("SELECT 仕上区分コード, 仕上区分名称 FROM O_概要２ ORDER BY 仕上区分コード"));
    for (; !rs->eof(); rs->moveNext()) {
        const int code = rs->value(0).toInt();
        // The number travels beside the label, so the class need not be read back from the text.
        r.emplace_back(code, QString::number(code) + QLatin1Char(' ') + text(rs->value(1)));
    }
    return r;
}

std::vector<std::pair<int, QString>> TypeItems(Connection& c)
{
    std::vector<std::pair<int, QString>> r;
    // Blanks in the type's name code are turned into zeros to match the name table, so "  7" finds
    // "007". A type without a name is still listed, with its code alone.
    auto rs = c.query(QStringLiteral("SELECT A4.ﾀｲﾌﾟｺｰﾄﾞ, TNM.分類名称 FROM O_建物ﾀｲﾌﾟA4 AS A4 "
                                     "LEFT JOIN %1 AS TNM ON TNM.分類3 = REPLACE(A4.ﾀｲﾌﾟ名称ｺｰﾄﾞ, ' ', '0')")
                          .arg(meisho::tableName(meisho::NameTable::Type)));
    for (; !rs->eof(); rs->moveNext()) {
        const QString code = text(rs->value(0));
        r.emplace_back(code.trimmed().toInt(), code + QLatin1Char(' ') + text(rs->value(1)));
    }
    return r;
}

} // namespace finishlist

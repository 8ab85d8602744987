// The cost-item summary editor's save: the plan of what is written and its
// commit in one transaction.
#include "summaries/cost_item_editor/kamsum_editor_p.h"

namespace summaries::cost_item_editor {

namespace {

// The columns of a written summary row, in the order of the plan's values.
const QStringList kInsertColumns = {
    QStringLiteral("集計ｺｰﾄﾞ1"), QStringLiteral("集計ｺｰﾄﾞ2"), QStringLiteral("集計ｺｰﾄﾞ3"), QStringLiteral("集計ｺｰﾄﾞ4"),
    QStringLiteral("集計ｺｰﾄﾞ5"), QStringLiteral("集計ｺｰﾄﾞ6"), QStringLiteral("出力順"), QStringLiteral("データ種別コード"),
    QStringLiteral("種目ｺｰﾄﾞ"), QStringLiteral("科目ｺｰﾄﾞ"), QStringLiteral("集計ｺｰﾄﾞ"), QStringLiteral("仕上区分ｺｰﾄﾞ"),
    QStringLiteral("内外区分ｺｰﾄﾞ"), QStringLiteral("仕上区分ｺｰﾄﾞ集計用"), QStringLiteral("内外区分ｺｰﾄﾞ集計用"), QStringLiteral("階ｺｰﾄﾞ"),
    QStringLiteral("細目"), QStringLiteral("細目建具木材"), QStringLiteral("細目枝番"), QStringLiteral("細目規格出力順"),
    QStringLiteral("仕上ﾘｽﾄｺｰﾄﾞ"), QStringLiteral("場所ｺｰﾄﾞ"), QStringLiteral("場所名称"), QStringLiteral("部位ｺｰﾄﾞ"),
    QStringLiteral("部位名称"), QStringLiteral("材料ｺｰﾄﾞ"), QStringLiteral("仕上名称"), QStringLiteral("規格ｺｰﾄﾞ"),
    QStringLiteral("規格名称"), QStringLiteral("単位ｺｰﾄﾞ"), QStringLiteral("単位名称"), QStringLiteral("建具記号"),
    QStringLiteral("建具寸法前"), QStringLiteral("建具寸法後"), QStringLiteral("数量"), QStringLiteral("変換係数"),
    QStringLiteral("変換後数量"), QStringLiteral("数量２"), QStringLiteral("変換係数２"), QStringLiteral("変換後数量２"),
    QStringLiteral("SEQ"), QStringLiteral("移動ﾃﾞｰﾀﾌﾗｸﾞ"), QStringLiteral("改行数"), QStringLiteral("単価"), QStringLiteral("備考"),
    QStringLiteral("仕上表部位ｺｰﾄﾞ"), QStringLiteral("仕上表仕上ｺｰﾄﾞ"), QStringLiteral("仕上表枝番"), QStringLiteral("リンクキー１"),
    QStringLiteral("リンクキー２"), QStringLiteral("タイプ区分"), QStringLiteral("合成フラグ"), QStringLiteral("結合フラグ"),
    QStringLiteral("大部位ｺｰﾄﾞ"), QStringLiteral("大部位名称")};

// The 内外 digit of `細目` from 内外区分ｺｰﾄﾞ集計用.
QString detailNaigai(const QString& n)
{
    // The summary digits and the digits of the detail table differ: 1 stays 1, 2 becomes 0 and 3
    // becomes 2. Blank or another text becomes 3, so the equality tests on the detail table get a
    // value for such rows too.
    const QString t = n.trimmed();
    return t == u"1" ? QStringLiteral("1") : t == u"2" ? QStringLiteral("0") : t == u"3" ? QStringLiteral("2") : QStringLiteral("3");
}

int writtenKind(const QString& k)
{
    // Kind 0 becomes 10, 8 becomes 18 and 31 becomes 41. A kind that was written before comes back
    // unchanged, as 10 and 41 do, so a row can be saved repeatedly.
    const int n = int(intOr0(k));
    if (n == 31)
        return 41;
    return n < 10 ? n + 10 : n;
}

// The Shift-JIS width of a text of ASCII, half-width katakana and
// double-byte characters; -1 when it holds anything else.
int plainBytes(const QString& s)
{
    // An ASCII or half-width katakana character counts 1 and another character 2, so A建ｶ has the
    // width 4. The result -1 sends fit() to the slower conversion.
    int n = 0;
    for (QChar ch : s) {
        const char16_t u = ch.unicode();
        if (u < 0x80 || (u >= 0xFF61 && u <= 0xFF9F))
            n += 1;
        else if (ch.isSurrogate() || u == 0xFFFD)
            return -1;
        else
            n += 2;
    }
    return n;
}

// Names cut to their width at a character boundary, padded with blanks.
QString fit(const QString& s, int bytes)
{
    // Line breaks go first, as they would count towards the width. A text measured at 10 of 24
    // bytes just gets 14 blanks. Text that is too long or cannot be measured goes through the
    // Shift-JIS cut, so that a double-byte character is not split.
    const QString t = kyotu::DelCrLf(s);
    const int n = plainBytes(t);
    if (n >= 0 && n <= bytes)
        return t + QString(bytes - n, u' ');
    return kyotu::PadSpaceRB(func::SjisCutB(t, bytes), bytes);
}

} // namespace

// ------------------------------------------------------------------ save

QString Editor::lineKey(const QString& bui, const QString& siage, int eda)
{
    // The texts are trimmed and the branch is a number, so padded and unpadded forms of one line
    // meet in the same key, for example 012|003|1. plan() cuts the key at its last bar to get the
    // list code without the branch, so the branch has to stay last.
    return bui.trimmed() + u'|' + siage.trimmed() + u'|' + QString::number(eda);
}

// The name and code columns of every finish-list line by its key, as the
// save matches them against the rows' loaded values.
QHash<QString, QStringList> Editor::readListLines()
{
    QHash<QString, QStringList> out;
    for (auto rs = project_.query(QStringLiteral("SELECT 場所名称ｺｰﾄﾞ, 仕上名称ｺｰﾄﾞ科目, 仕上名称ｺｰﾄﾞ材料, 規格名称ｺｰﾄﾞ分類, 規格名称ｺｰﾄﾞ規格, "
                                                 "場所名称, 仕上名称, 規格名称, 振替科目, 集計ｺｰﾄﾞ, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 枝番 "
                                                 "FROM O_仕上ﾘｽﾄB1"));
         !rs->eof(); rs->moveNext()) {
        QStringList cells;
        // The position of the ten cells is fixed: plan() reads 0 to 4 as codes, 5 to 7 as names, 8
        // as 振替科目 and 9 as 集計, and commit() compares the list as a whole. Changing the SELECT
        // means changing both.
        for (int f = 0; f < 10; ++f)
            cells << txt(rs->value(f));
        out.insert(lineKey(txt(rs->value(10)), txt(rs->value(11)), int(intOr0(txt(rs->value(12))))), cells);
    }
    return out;
}

QSet<QString> Editor::readSpecKeys(const QString& table)
{
    // The keys have the form of readListLines(), so that a finish-list line can be looked up among
    // the lines with spec names. The table name is put into the text because SQL cannot bind it as
    // a parameter.
    QSet<QString> out;
    for (auto rs = project_.query(QStringLiteral("SELECT 部位コード, 仕上コード, 枝番 FROM %1").arg(table)); !rs->eof(); rs->moveNext())
        out.insert(lineKey(txt(rs->value(0)), txt(rs->value(1)), int(intOr0(txt(rs->value(2))))));
    return out;
}

QString Editor::fittingHolder(const QString& table, qint64 key1)
{
    const QString who = txt(project_.scalar(QStringLiteral("SELECT LOGIN FROM %1 WHERE キー１ = ?").arg(table), {Value(key1)})).trimmed();
    // The user's own login counts as free, so an empty result means that no other login is named
    // on the fitting.
    return who.isEmpty() || who == settings_.login ? QString() : who;
}

std::optional<Refusal> Editor::planFittingNames(const KamRow& r, const QString& name, SavePlan& out)
{
    // Carries a renamed row into the fitting tables by adding statements to the plan; the database
    // is just read here. With キー２ 0 the row is a fitting body, otherwise an item around one. A
    // refusal can leave the plan half filled, which is why the caller resets it.
    auto add = [&](const QString& sql, Params p) { out.stmts.push_back({"fittings", sql, std::move(p)}); };
    // The material code: blank when its 材料 half is blank.
    const QString code = r[col::ZairyoCd];
    // The second half, bytes 4 to 6, decides for the whole code: 012005 gives the halves 012 and
    // 005, while 012 followed by three blanks gives six blanks and two blank halves.
    const bool blank = func::SjisMidBRest(code, 4, 3).trimmed().isEmpty();
    const QString code6 = blank ? QString(6, u' ') : code;
    const QString half1 = blank ? QStringLiteral("   ") : func::SjisLeftB(code, 3);
    const QString half2 = blank ? QStringLiteral("   ") : func::SjisMidBRest(code, 4, 3);
    const qint64 key1 = intOr0(r[col::Key1]), key2 = intOr0(r[col::Key2]);
    QStringList bodies{QStringLiteral("O_建具拾１")};
    if (settings_.typeCoexist)
        bodies << QStringLiteral("O_建具拾1TYPE");
    // Refuses a fitting that another login is editing and otherwise notes it in the plan, so that
    // commit() can ask the same question again inside the transaction.
    auto held = [&](const QString& body, qint64 key) -> std::optional<Refusal> {
        if (const QString who = fittingHolder(body, key); !who.isEmpty())
            return Refusal{QStringLiteral("「 ") + who + QStringLiteral(" 」 が編集中です。"), mb::Critical, QStringLiteral("確認")};
        out.fittings.push_back({body, key});
        return std::nullopt;
    };
    if (key2 == 0) {
        // The body of the row's own take-off kind: the floor and the type
        // take-off number their fittings apart, so the other kind's body of
        // the same key is another fitting, and so are its flat and
        // calculated rows.
        const int kind = settings_.typeCoexist && intOr0(r[col::TypeKbn]) == 1 ? 1 : 0;
        const QString body = kind == 1 ? QStringLiteral("O_建具拾1TYPE") : QStringLiteral("O_建具拾１");
        if (auto refusal = held(body, key1))
            return refusal;
        add(QStringLiteral("UPDATE %1 SET 本体材料名称コード = ?, 本体材料名称 = ? WHERE キー１ = ?").arg(body),
            {Value(code6), Value(name), Value(key1)});
        // The older-layout row takes the 科目 half, as the calculated body does.
        add(QStringLiteral("UPDATE O_建具拾C1 SET 科目分類ｺｰﾄﾞ = ?, 建具本体名称 = ? "
                           "WHERE 規格用キー１ = ? AND 規格用キー２ = 1 AND タイプ区分 = ?"),
            {Value(half1), Value(name), Value(key1), Value(kind)});
        add(QStringLiteral("UPDATE C_建具拾 SET 科目分類ｺｰﾄﾞ = ?, 名称 = ?, 材料名称 = ? WHERE キー１ = ? AND タイプ区分 = ?"),
            {Value(half1), Value(half2), Value(name), Value(key1), Value(kind)});
        return std::nullopt;
    }
    // A surroundings item: every alike item of a body with the row's 内外.
    const QString n = r[col::NaigaiCd].trimmed();
    // Summary digit 2 looks for bodies with 0, 1 for 1 and 3 for 2. Without a digit the body may
    // have NULL, blank or 0.
    const QString bodyNaigai = n == u"2" ? QStringLiteral("0") : n == u"1" ? QStringLiteral("1") : n == u"3" ? QStringLiteral("2") : QString();
    static const char* const same[] = {"内外", "材料区分", "附属科目コード", "附属集計コード", "附属材料名称コード",
                                       "附属規格名称コード", "附属材料名称", "附属規格名称", "単位"};
    for (const QString& body : bodies) {
        const QString items = body == u"O_建具拾１" ? QStringLiteral("O_建具拾２") : QStringLiteral("O_建具拾2TYPE");
        QStringList cols{QStringLiteral("仕上区分ｺｰﾄﾞ")};
        for (const char* c : same)
            cols << QString::fromUtf8(c);
        // The row's own item serves as the pattern for finding the alike ones. A table that does
        // not have the item is passed over.
        auto rs = project_.query(QStringLiteral("SELECT %1 FROM %2 WHERE キー１ = ? AND キー２ = ?").arg(cols.join(u", "), items),
                                 {Value(key1), Value(key2)});
        if (rs->eof())
            continue;
        QString where = bodyNaigai.isEmpty() ? QStringLiteral("(b.内外 IS NULL OR LTRIM(RTRIM(b.内外)) = '' OR b.内外 = '0')")
                                             : QStringLiteral("b.内外 = ?");
        Params p;
        if (!bodyNaigai.isEmpty())
            p.push_back(Value(bodyNaigai));
        for (int i = 0; i < cols.size(); ++i) {
            const Value v = rs->value(i);
            // NULL needs its own test, because a comparison with = does not match NULL in SQL. A
            // blank 仕上区分ｺｰﾄﾞ is looked up as NULL as well. Parameters are added in the same step
            // as their placeholders, so the two stay in order.
            if (v.isNull() || (i == 0 && txt(v).trimmed().isEmpty())) {
                where += QStringLiteral(" AND s.%1 IS NULL").arg(cols[i]);
            } else {
                where += QStringLiteral(" AND s.%1 = ?").arg(cols[i]);
                p.push_back(v);
            }
        }
        std::vector<std::pair<qint64, qint64>> alike;
        for (auto a = project_.query(QStringLiteral("SELECT s.キー１, s.キー２, b.LOGIN FROM %1 s LEFT OUTER JOIN %2 b ON s.キー１ = b.キー１ "
                                                    "WHERE %3")
                                         .arg(items, body, where),
                                     p);
             !a->eof(); a->moveNext()) {
            const QString who = txt(a->value(2)).trimmed();
            // One alike item in a fitting of another login refuses the whole save; the rename is
            // not done for part of the items.
            if (!who.isEmpty() && who != settings_.login)
                return Refusal{QStringLiteral("「 ") + who + QStringLiteral(" 」 が編集中です。"), mb::Critical, QStringLiteral("確認")};
            alike.push_back({intOr0(txt(a->value(0))), intOr0(txt(a->value(1)))});
        }
        // The flat and calculated rows hold both take-off kinds under their
        // own keys: the kind keys them as well, so that a floor fitting and
        // a type fitting that share keys keep their own names.
        const int kind = body == u"O_建具拾１" ? 0 : 1;
        for (const auto& [k1, k2] : alike) {
            // The same fitting can be noted several times, once for each alike item; this costs a
            // repeated check in commit() and no more.
            out.fittings.push_back({body, k1});
            add(QStringLiteral("UPDATE %1 SET 附属材料名称コード = ?, 附属材料名称 = ? WHERE キー１ = ? AND キー２ = ?").arg(items),
                {Value(code6), Value(name), Value(k1), Value(k2)});
            add(QStringLiteral("UPDATE O_建具拾C1 SET 名称科目 = ?, 名称材料 = ?, 附属材料名称 = ? "
                               "WHERE 規格用キー１ = ? AND 規格用キー２ = ? AND タイプ区分 = ?"),
                {Value(half1), Value(half2), Value(name), Value(k1), Value(k2), Value(kind)});
            add(QStringLiteral("UPDATE C_建具廻 SET 名称科目ｺｰﾄﾞ = ?, 名称材料ｺｰﾄﾞ = ?, 附属材料名称 = ? "
                               "WHERE キー１ = ? AND キー２ = ? AND タイプ区分 = ?"),
                {Value(half1), Value(half2), Value(name), Value(k1), Value(k2), Value(kind)});
        }
    }
    return std::nullopt;
}

void Editor::runRenum(const DetailRenum& d)
{
    // The number goes on from the group's last, rounded to tens (halves to even).
    int n = int(std::nearbyint(d.last / 10.0)) * 10;
    struct Untouched {
        qint64 kind;
        QString kamoku, syukei, saimoku;
    };
    // The details are read to the end before the first update, because the updates set 更新 to 0 and
    // so change the set that the query selects.
    std::vector<Untouched> found;
    for (auto rs = project_.query(QStringLiteral("SELECT 拾い区分, 仕上区分, 内外, 科目, 集計, 細目, 更新, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 枝番, キー１, キー２ "
                                                 "FROM 細目 WHERE 仕上区分 = ? AND 内外 = ? AND 科目 = ? AND 部位ｺｰﾄﾞ = ? AND 仕上ｺｰﾄﾞ = ? "
                                                 "AND 枝番 = ? AND キー１ = ? AND キー２ = ? AND 更新 <> 0 AND 集計 = ? "
                                                 "GROUP BY 拾い区分, 仕上区分, 内外, 科目, 集計, 細目, 更新, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 枝番, キー１, キー２"),
                                  {Value(d.siageKbn), Value(d.naigai), Value(d.kamoku), Value(d.bui), Value(d.siage), Value(d.eda),
                                   Value(d.key1), Value(d.key2), Value(d.syukei)});
         !rs->eof(); rs->moveNext())
        found.push_back({intOr0(txt(rs->value(0))), txt(rs->value(3)), txt(rs->value(4)), txt(rs->value(5))});
    for (const Untouched& u : found) {
        n += 10;
        // Kind 1 details come from the finish list. Their line is flagged as edited here, and
        // pListWrite() copies flagged lines into the print copy.
        if (u.kind == 1)
            project_.execute(QStringLiteral("UPDATE O_仕上ﾘｽﾄB1 SET 科目別集計編集ﾌﾗｸﾞ = '1' WHERE 仕上表部位ｺｰﾄﾞ = ? AND 仕上表仕上ｺｰﾄﾞ = ? "
                                            "AND 枝番 = ? AND 振替科目 = ? AND 集計ｺｰﾄﾞ = ? AND 科目別集計編集ﾌﾗｸﾞ <> '1'"),
                             {Value(d.bui), Value(d.siage), Value(d.eda), Value(u.kamoku), Value(u.syukei)});
        // The old number and 更新 <> 0 in the condition keep the renumbered details apart from the
        // waiting ones. When one detail has just become 20 and another still holds an old 20, the
        // later update finds the second alone, since the first already has 更新 0.
        project_.execute(QStringLiteral("UPDATE 細目 SET 細目 = ?, 更新 = 0 WHERE 拾い区分 = ? AND 仕上区分 = ? AND 内外 = ? AND 部位ｺｰﾄﾞ = ? "
                                        "AND 仕上ｺｰﾄﾞ = ? AND 枝番 = ? AND キー１ = ? AND キー２ = ? AND 科目 = ? AND 集計 = ? AND 細目 = ? "
                                        "AND 更新 <> 0"),
                         {Value(kyotu::PadSpaceLB(QString::number(n), 5)), Value(u.kind), Value(d.siageKbn), Value(d.naigai),
                          Value(d.bui), Value(d.siage), Value(d.eda), Value(d.key1), Value(d.key2), Value(u.kamoku),
                          Value(u.syukei), Value(u.saimoku)});
    }
}

namespace {

// The columns of a summary row that KamSum_SrcWrite copies into another node.
const QStringList kCopyColumns = kInsertColumns.mid(0, kInsertColumns.size() - 2);

// Delivers the six codes in the order of the placeholders in kNodeWhere.
Params nodeParams(const std::array<QString, 6>& k)
{
    Params p;
    for (const QString& c : k)
        p.push_back(Value(c));
    return p;
}

const QString kNodeWhere = QStringLiteral("集計ｺｰﾄﾞ1 = ? AND 集計ｺｰﾄﾞ2 = ? AND 集計ｺｰﾄﾞ3 = ? AND 集計ｺｰﾄﾞ4 = ? AND 集計ｺｰﾄﾞ5 = ? "
                                          "AND 集計ｺｰﾄﾞ6 = ?");

// A summary row read whole (the columns of kInsertColumns), by column name.
using RowValues = QHash<QString, Value>;
// The SELECT is built from kInsertColumns, and readRow() relies on that order to name the values
// by position. A column added to the list is therefore read without further change.
const QString kRowSelect = QStringLiteral("SELECT %1 FROM 科目別集計 WHERE ").arg(kInsertColumns.join(u", "));
RowValues readRow(const platform::db::Recordset& rs)
{
    RowValues v;
    for (int i = 0; i < int(kInsertColumns.size()); ++i)
        v.insert(kInsertColumns[i], rs.value(i));
    return v;
}

// A normalised code of a finish-list line: three blanks, or zero-filled.
QString normCode(const QString& s) { return s.trimmed().isEmpty() ? QStringLiteral("   ") : pad3(s); }

} // namespace

std::pair<int, int> Editor::syukeiFlag(const QString& kamoku, const QString& syukei)
{
    // Tells whether the 内外 digit and the 仕上区分 of a row count when its calculated lines are looked
    // up; 0 means that the value is ignored. Types 5 and 6, a pair of codes without a node, and
    // for types 3 and 4 a first node with a code other than 000 at level 4 or 5 answer 2 for both.
    if (kamSumType_ == 5 || kamSumType_ == 6)
        return {2, 2};
    auto rs = project_.query(QStringLiteral("SELECT 集計ｺｰﾄﾞ4, 集計ｺｰﾄﾞ5, 内外集計, 仕上区分集計 FROM 科目鑑 WHERE 集計ｺｰﾄﾞ2 = ? "
                                            "AND 集計ｺｰﾄﾞ3 = ? ORDER BY 出力順"),
                             {Value(pad3(kamoku)), Value(pad3(syukei))});
    if (rs->eof())
        return {2, 2};
    if (kamSumType_ == 3 || kamSumType_ == 4)
        if (txt(rs->value(0)) != u"000" || txt(rs->value(1)) != u"000")
            return {2, 2};
    if (kamSumType_ >= 1 && kamSumType_ <= 4)
        return {int(intOr0(txt(rs->value(2)))), int(intOr0(txt(rs->value(3))))};
    return {0, 0};
}

void Editor::planCalcDetails(const KamRow& r, const QString& list, const QString& saimoku, qint64 eda, SavePlan& out)
{
    // Finds the calculated lines behind one summary row and plans an update of their detail number
    // and branch. The search uses the names as loaded, since the calculated tables are matched by
    // what they held before this edit. Kind 3 is looked up in the surroundings, 4 in the timber
    // and the rest in the timber painting columns.
    const int pk = pickKind(r[col::HyoBui]);
    const QString kam = pad3(r.kamoku()), syu = detailSyukei(r.syukei());
    const auto [naigaiFlag, siageFlag] = syukeiFlag(r.kamoku().trimmed(), r.syukei().trimmed());
    // The extra spec names of a surroundings item: 規格名称２ … up to the
    // first empty one.
    auto specNames = [&](qint64 k1, qint64 k2) {
        QStringList out;
        auto rs = project_.query(QStringLiteral("SELECT * FROM O_建具拾３ WHERE キー１ = ? AND キー２ = ?"), {Value(k1), Value(k2)});
        if (rs->eof())
            return out;
        for (int n = 2; n <= 50; ++n) {
            // The column names carry full-width digits, 規格名称２ to 規格名称５０. A column that does not
            // exist is treated like an empty name and ends the list.
            const int f = rs->fieldIndex(QStringLiteral("規格名称") + platform::textfold::toFullWidth(QString::number(n)));
            const QString name = f < 0 ? QString() : txt(rs->value(f));
            if (name.trimmed().isEmpty())
                break;
            out << name;
        }
        return out;
    };
    QString sql;
    Params p;
    const QString unit = r[col::TaniCd];
    if (pk == 3) {
        sql = QStringLiteral("SELECT キー１, キー２ FROM C_建具廻 WHERE RTRIM(附属材料名称) = ? AND RTRIM(附属規格名称) = ? AND 単位 = ?");
        p = {Value(rtrim(r[col::OrgSiage])), Value(rtrim(r[col::OrgKikaku])), Value(unit)};
        if (naigaiFlag != 0) {
            const QString n = r[col::NaigaiCd].trimmed();
            const QString d = n == u"2" ? QStringLiteral("0") : n == u"1" ? QStringLiteral("1") : n == u"3" ? QStringLiteral("2") : QString();
            // A row without a usable digit takes the lines whose 内外指示 is NULL, blank or 0; no
            // parameter is added in this case, as the text has no placeholder.
            if (d.isEmpty())
                sql += QStringLiteral(" AND (内外指示 IS NULL OR LTRIM(RTRIM(内外指示)) = '' OR 内外指示 = '0')");
            else {
                sql += QStringLiteral(" AND 内外指示 = ?");
                p.push_back(Value(d));
            }
        }
        sql += list.trimmed() == u"TAP" ? QStringLiteral(" AND 材料区分 = '1'") : QStringLiteral(" AND 材料区分 <> '1'");
        sql += QStringLiteral(" AND 振替科目 = ?");
    } else if (pk == 4) {
        sql = QStringLiteral("SELECT キー１, キー２ FROM C_木材拾E9 WHERE RTRIM(木材材料名称) = ? AND RTRIM(木材規格名称) = ? "
                             "AND RTRIM(木材場所名称) = ? AND 木材単位 = ?");
        p = {Value(rtrim(r[col::OrgSiage])), Value(rtrim(r[col::OrgKikaku])), Value(rtrim(r[col::OrgBasho])), Value(unit)};
        sql += QStringLiteral(" AND 木材振替科目 = ?");
    } else {
        sql = QStringLiteral("SELECT キー１, キー２ FROM C_木材拾E9 WHERE RTRIM(塗装名称) = ? AND RTRIM(塗装規格名称) = ? AND 塗装単位 = ?");
        p = {Value(rtrim(r[col::OrgSiage])), Value(rtrim(r[col::OrgKikaku])), Value(unit)};
        sql += QStringLiteral(" AND 木材振替科目 = ?");
    }
    // Fills the 振替科目 placeholder that each of the three branches put at the end of its text.
    // Further conditions may only be added after this line together with their own values, or the
    // parameters shift.
    p.push_back(Value(kam));
    const QString syuCol = pk == 3 ? QStringLiteral("集計") : QStringLiteral("集計ｺｰﾄﾞ");
    if (syu.isEmpty())
        sql += QStringLiteral(" AND (%1 IS NULL OR RTRIM(LTRIM(%1)) = '')").arg(syuCol);
    else {
        sql += QStringLiteral(" AND %1 = ?").arg(syuCol);
        p.push_back(Value(syu));
    }
    if (siageFlag != 0) {
        sql += QStringLiteral(" AND 仕上区分ｺｰﾄﾞ = ?");
        p.push_back(Value(intOr0(r[col::SKbnCd])));
    }
    std::vector<std::pair<qint64, qint64>> lines;
    for (auto rs = project_.query(sql, p); !rs->eof(); rs->moveNext())
        lines.push_back({intOr0(txt(rs->value(0))), intOr0(txt(rs->value(1)))});
    QStringList own;
    if (pk == 3)
        own = specNames(intOr0(r[col::Key1]), intOr0(r[col::Key2]));
    const QStringList keys{QStringLiteral("拾い区分"), QStringLiteral("仕上区分"), QStringLiteral("内外"), QStringLiteral("部位ｺｰﾄﾞ"),
                           QStringLiteral("仕上ｺｰﾄﾞ"), QStringLiteral("枝番"), QStringLiteral("キー１"), QStringLiteral("キー２")};
    for (const auto& [k1, k2] : lines) {
        // Lines with the same first spec name can still differ in the further ones. A row with the
        // names A and B does not take a line that has just A, so each line is compared with the
        // full list of the row's own item.
        if (pk == 3 && specNames(k1, k2) != own)
            continue;
        // The first eight values belong to the key columns and the last three to the columns that
        // are set. The 0 in 更新 marks the detail as written by this save, which keeps runRenum()
        // from numbering it again.
        Stmt st{"detail", QString(),
                {Value(pk), Value(intOr0(r[col::SKbnSum])), Value(detailNaigai(r[col::NaigaiSum])), Value(r[col::HyoBui]),
                 Value(r[col::HyoSiage]), Value(intOr0(r[col::HyoEda])), Value(k1), Value(k2), Value(saimoku), Value(eda),
                 Value(0)}};
        st.table = QStringLiteral("細目");
        st.keys = keys;
        st.columns = QStringList{QStringLiteral("細目"), QStringLiteral("細目枝番"), QStringLiteral("更新")};
        out.stmts.push_back(std::move(st));
    }
}

void Editor::runSrcWrite(const std::vector<ChgRow>& recs)
{
    // The destination nodes met in this call.
    struct Dest {
        std::array<QString, 6> key;
        qint64 lastSeq = 0, saimokuNo = 0, eda = 0;
        QString src;
    };
    // The destinations are shared by the records of one call, so that rows from different sources
    // moved into one node are numbered on instead of starting again.
    std::vector<Dest> dests;
    QString saimokuCol;
    const int kl = kamokuLevel();
    for (size_t i = 0; i < recs.size(); ++i) {
        const KamRow& R = recs[i].row;
        // A spec-line record is not handled by itself: specsOf() picks it up through the main
        // record before it.
        if (R[col::OrgSpecOrder] != u"0")
            continue;
        probe("source rows");
        // The record's forms of its codes and its list code as stored.
        const QString syu = kyotu::PadSpaceLB(func::SjisLeftB(R[col::Syumoku], 2).trimmed(), 2);
        const QString kam = kyotu::PadSpaceLB(R.kamoku().trimmed(), 3);
        const QString syk = kyotu::PadSpaceLB(func::SjisLeftB(R[col::Syukei], 3).trimmed(), 3);
        // The codes are padded before the comparison because the loaded ones are held against them
        // as whole texts. A move of the row takes the siblings along; without one they are edited
        // where they stand.
        const bool moved = syu != R[col::OrgSyumoku] || kam != R[col::OrgKamoku] || syk != R[col::OrgSyukei];
        const QString list = listCode(recs[i].listCode);
        const QString part = func::SjisLeftB(list, 3), finish = func::SjisMidBRest(list, 4);
        const QString basho = fit(R[col::Basho], 24), bui = fit(R[col::BuiTategu], 24);
        const QString siage = fit(R[col::Siage], 64), kikaku = fit(R[col::Kikaku], 64);
        const QString naigai = R[col::NaigaiSum], skbn = R[col::SKbnSum];
        // 1. The rows of the same source in the other groupings.
        QString sql = kRowSelect + QStringLiteral("種目ｺｰﾄﾞ = ? AND 科目ｺｰﾄﾞ = ? AND 集計ｺｰﾄﾞ = ? "
                                     "AND (内外区分ｺｰﾄﾞ集計用 <> ? OR (内外区分ｺｰﾄﾞ集計用 = ? AND 仕上区分ｺｰﾄﾞ集計用 <> ?)) "
                                     "AND 仕上ﾘｽﾄｺｰﾄﾞ = ? AND 細目規格出力順 = 0 AND 部位ｺｰﾄﾞ = ? AND 場所ｺｰﾄﾞ = ? "
                                     "AND RTRIM(場所名称) = ? AND 材料ｺｰﾄﾞ = ? AND RTRIM(仕上名称) = ? AND 規格ｺｰﾄﾞ = ? "
                                     "AND RTRIM(規格名称) = ? AND 単位ｺｰﾄﾞ = ?");
        // A move hands out order and detail numbers one by one, so the siblings must come in node
        // order. The plain update does not depend on their order.
        if (moved)
            sql += QStringLiteral(" ORDER BY 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 集計ｺｰﾄﾞ4, 集計ｺｰﾄﾞ5, 集計ｺｰﾄﾞ6, 出力順");
        std::vector<RowValues> siblings;
        // The two summary codes exclude the record's own grouping. For 内外 1 and 仕上区分 2, rows with
        // 1 and 3 or with 2 and 2 are found, a row with 1 and 2 is not. The siblings are read to
        // the end first, as the statements below change the same table.
        for (auto rs = project_.query(sql, {Value(R[col::OrgSyumoku]), Value(R[col::OrgKamoku]), Value(R[col::OrgSyukei]),
                                            Value(naigai), Value(naigai), Value(skbn), Value(list), Value(R[col::BuiCd]),
                                            Value(R[col::OrgBashoCd]), Value(rtrim(R[col::OrgBasho])), Value(R[col::OrgShiageCd]),
                                            Value(rtrim(R[col::OrgSiage])), Value(R[col::OrgKikakuCd]),
                                            Value(rtrim(R[col::OrgKikaku])), Value(R[col::TaniCd])});
             !rs->eof(); rs->moveNext())
            siblings.push_back(readRow(*rs));
        // 2. The spec rows of a sibling, each with its edited counterpart
        // (the spec-line records after R, up to the next main record).
        auto specsOf = [&](const RowValues& F) {
            std::vector<std::pair<RowValues, const KamRow*>> out;
            Params p;
            for (int l = 1; l <= 6; ++l)
                p.push_back(F.value(QStringLiteral("集計ｺｰﾄﾞ%1").arg(l)));
            for (const char* c : {"内外区分ｺｰﾄﾞ集計用", "仕上区分ｺｰﾄﾞ集計用", "細目", "細目枝番"})
                p.push_back(F.value(QString::fromUtf8(c)));
            // Stored lines and edited records are walked in step and paired by position; the
            // shorter side ends the walk. The next record with original spec order 0 belongs to
            // another source and stops it too.
            size_t j = i + 1;
            for (auto rs = project_.query(kRowSelect + QStringLiteral("%1 AND 内外区分ｺｰﾄﾞ集計用 = ? "
                                                                      "AND 仕上区分ｺｰﾄﾞ集計用 = ? AND 細目 = ? AND 細目枝番 = ? "
                                                                      "AND 細目規格出力順 > 0 ORDER BY 細目規格出力順")
                                                           .arg(kNodeWhere),
                                          p);
                 !rs->eof() && j < recs.size() && recs[j].row[col::OrgSpecOrder] != u"0"; rs->moveNext(), ++j)
                out.push_back({readRow(*rs), &recs[j].row});
            return out;
        };
        auto insertCopy = [&](const RowValues& row) {
            // Writes the columns of kCopyColumns, which leaves out the last two of a summary row,
            // 大部位ｺｰﾄﾞ and 大部位名称.
            Params p;
            for (const QString& c : kCopyColumns)
                p.push_back(row.value(c));
            project_.execute(QStringLiteral("INSERT INTO 科目別集計 (%1) VALUES (%2)")
                                 .arg(kCopyColumns.join(u", "), QStringList(kCopyColumns.size(), QStringLiteral("?")).join(u", ")),
                             p);
        };
        auto deleteRow = [&](const RowValues& row) {
            // The six node codes and the order number address the row. The values are those read
            // before, so the row must not be renumbered between reading and deleting.
            Params p;
            for (int l = 1; l <= 6; ++l)
                p.push_back(row.value(QStringLiteral("集計ｺｰﾄﾞ%1").arg(l)));
            p.push_back(row.value(QStringLiteral("出力順")));
            project_.execute(QStringLiteral("DELETE FROM 科目別集計 WHERE %1 AND 出力順 = ?").arg(kNodeWhere), p);
        };
        for (const RowValues& F : siblings) {
            const auto specs = specsOf(F);
            if (!moved) {
                // 4. The sibling takes the edited names, codes, price and remark;
                // its spec lines the edited spec names.
                static const char* const addr[] = {"種目ｺｰﾄﾞ", "科目ｺｰﾄﾞ", "集計ｺｰﾄﾞ", "内外区分ｺｰﾄﾞ集計用", "仕上区分ｺｰﾄﾞ集計用",
                                                   "仕上ﾘｽﾄｺｰﾄﾞ", "細目", "細目枝番", "細目規格出力順", "部位ｺｰﾄﾞ", "場所ｺｰﾄﾞ",
                                                   "場所名称", "材料ｺｰﾄﾞ", "仕上名称", "規格ｺｰﾄﾞ", "規格名称", "単位ｺｰﾄﾞ"};
                // Builds the condition from the values the row was read with and appends them to
                // p. The caller must have put the SET values into p before, because their
                // placeholders come first in the statement. Spec lines are also matched by price
                // and remark, with IS NULL where a value is missing.
                auto where = [&](const RowValues& row, bool priced, Params& p) {
                    QStringList w;
                    for (const char* c : addr) {
                        w << QString::fromUtf8(c) + QStringLiteral(" = ?");
                        p.push_back(row.value(QString::fromUtf8(c)));
                    }
                    if (priced)
                        for (const char* c : {"単価", "備考"}) {
                            const Value v = row.value(QString::fromUtf8(c));
                            if (v.isNull())
                                w << QString::fromUtf8(c) + QStringLiteral(" IS NULL");
                            else {
                                w << QString::fromUtf8(c) + QStringLiteral(" = ?");
                                p.push_back(v);
                            }
                        }
                    return w.join(QStringLiteral(" AND "));
                };
                Params p{Value(bui), Value(R[col::BashoCd]), Value(basho), Value(R[col::ZairyoCd]), Value(siage),
                         Value(R[col::KikakuCd]), Value(kikaku), Value(kyotu::DelCrLf(R[col::Tani])),
                         Value(writtenKind(R[col::Kind])), Value(numOr0(R[col::Tanka])), Value(kyotu::DelCrLf(R[col::Biko]))};
                const QString w = where(F, false, p);
                project_.execute(QStringLiteral("UPDATE 科目別集計 SET 部位名称 = ?, 場所ｺｰﾄﾞ = ?, 場所名称 = ?, 材料ｺｰﾄﾞ = ?, 仕上名称 = ?, "
                                                "規格ｺｰﾄﾞ = ?, 規格名称 = ?, 単位名称 = ?, データ種別コード = ?, 単価 = ?, 備考 = ? "
                                                "WHERE %1")
                                     .arg(w),
                                 p);
                // The spec lines were read before the main row was updated, so their conditions
                // still hold the stored values.
                for (const auto& [S, T] : specs) {
                    Params sp{Value((*T)[col::KikakuCd]), Value(fit((*T)[col::Kikaku], 64))};
                    const QString sw = where(S, true, sp);
                    project_.execute(QStringLiteral("UPDATE 科目別集計 SET 規格ｺｰﾄﾞ = ?, 規格名称 = ? WHERE %1").arg(sw), sp);
                }
                continue;
            }
            // 3. A moved source: the sibling goes into the node of the new
            // cost item that answers to its own grouping.
            std::array<QString, 6> K = {pad3(syu), txt(F.value(QStringLiteral("集計ｺｰﾄﾞ2"))),
                                        txt(F.value(QStringLiteral("集計ｺｰﾄﾞ3"))), txt(F.value(QStringLiteral("集計ｺｰﾄﾞ4"))),
                                        txt(F.value(QStringLiteral("集計ｺｰﾄﾞ5"))), txt(F.value(QStringLiteral("集計ｺｰﾄﾞ6")))};
            // K counts from 0 and the levels from 1. With the 科目 at level 2 it goes into K[1] and
            // the 集計 into K[2], level 3. The other levels stay those of the sibling, which keeps
            // its own 内外 and 仕上区分 grouping in the new cost item.
            K[size_t(kl - 1)] = pad3(kam);
            K[size_t(kl)] = pad3(syk);
            const QString fSaimoku = txt(F.value(QStringLiteral("細目")));
            auto e = std::find_if(dests.begin(), dests.end(), [&](const Dest& d) { return d.key == K; });
            if (e != dests.end()) {
                // Siblings that shared a detail number go on sharing one. Source numbers 10, 10,
                // 20 starting from 30 become 30 with branch 1, 30 with branch 2 and 40 with branch
                // 1.
                ++e->lastSeq;
                if (fSaimoku != e->src) {
                    e->saimokuNo += 10;
                    e->eda = 1;
                } else
                    ++e->eda;
                e->src = fSaimoku;
            } else {
                Dest d;
                d.key = K;
                d.src = fSaimoku;
                const Value m = project_.scalar(QStringLiteral("SELECT MAX(出力順) FROM 科目別集計 WHERE %1").arg(kNodeWhere), nodeParams(K));
                // The maximum is NULL for a node without rows, and the first copy then gets order
                // 1.
                d.lastSeq = 1 + (m.isNull() || m.isEmpty() ? 0 : m.toInt());
                const QString fn = txt(F.value(QStringLiteral("内外区分ｺｰﾄﾞ集計用"))), fs = txt(F.value(QStringLiteral("仕上区分ｺｰﾄﾞ集計用")));
                saimokuCol = Mkamoku::GetSaimokuColName(fn.trimmed(), fs.trimmed(), sKbnList_);
                const Value top = project_.scalar(QStringLiteral("SELECT MAX(細目) FROM 細目 WHERE 部位ｺｰﾄﾞ = ? AND 仕上ｺｰﾄﾞ = ? AND 科目 = ? "
                                                                 "AND 内外 = ? AND 仕上区分 = ?"),
                                                  {Value(part), Value(finish), Value(kam), Value(detailNaigai(fn)), Value(intOr0(fs))});
                d.saimokuNo = qint64(std::nearbyint(double(intOr0(txt(top))) / 10.0)) * 10;
                d.eda = 1;
                dests.push_back(d);
                // The iterator is taken again, because push_back can move the destinations in
                // memory.
                e = dests.end() - 1;
            }
            // Starting from the sibling keeps its quantities, price and the other columns not set
            // below. Names and codes come from the edited record; the remark stays the sibling's
            // own, without line breaks.
            RowValues copy = F;
            for (int l = 1; l <= 6; ++l)
                copy[QStringLiteral("集計ｺｰﾄﾞ%1").arg(l)] = Value(K[size_t(l - 1)]);
            copy[QStringLiteral("出力順")] = Value(e->lastSeq);
            copy[QStringLiteral("データ種別コード")] = Value(writtenKind(R[col::Kind]));
            copy[QStringLiteral("種目ｺｰﾄﾞ")] = Value(syu);
            copy[QStringLiteral("科目ｺｰﾄﾞ")] = Value(kam);
            copy[QStringLiteral("集計ｺｰﾄﾞ")] = Value(syk);
            copy[QStringLiteral("細目")] = Value(kyotu::PadSpaceLB(QString::number(e->saimokuNo), 5));
            copy[QStringLiteral("細目枝番")] = Value(e->eda);
            copy[QStringLiteral("場所ｺｰﾄﾞ")] = Value(R[col::BashoCd]);
            copy[QStringLiteral("材料ｺｰﾄﾞ")] = Value(R[col::ZairyoCd]);
            copy[QStringLiteral("規格ｺｰﾄﾞ")] = Value(R[col::KikakuCd]);
            copy[QStringLiteral("単位名称")] = Value(kyotu::DelCrLf(R[col::Tani]));
            copy[QStringLiteral("場所名称")] = Value(basho);
            copy[QStringLiteral("部位名称")] = Value(bui);
            copy[QStringLiteral("仕上名称")] = Value(siage);
            copy[QStringLiteral("規格名称")] = Value(kikaku);
            copy[QStringLiteral("備考")] = Value(kyotu::DelCrLf(txt(F.value(QStringLiteral("備考")))));
            insertCopy(copy);
            // 3.4 The finish-list line that holds R's present values records
            // the new detail number in the column of the sibling's grouping.
            if (!saimokuCol.isEmpty() && intOr0(R[col::Key1]) == 0 && intOr0(R[col::Key2]) == 0) {
                for (auto rs = project_.query(QStringLiteral("SELECT 場所名称ｺｰﾄﾞ, 場所名称, 仕上名称ｺｰﾄﾞ科目, 仕上名称ｺｰﾄﾞ材料, 仕上名称, "
                                                             "規格名称ｺｰﾄﾞ分類, 規格名称ｺｰﾄﾞ規格, 規格名称, 振替科目, 集計ｺｰﾄﾞ, "
                                                             "仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 枝番 FROM O_仕上ﾘｽﾄB1 "
                                                             "WHERE 仕上表部位ｺｰﾄﾞ = ? AND 仕上表仕上ｺｰﾄﾞ = ? ORDER BY 枝番"),
                                              {Value(part), Value(finish)});
                     !rs->eof(); rs->moveNext()) {
                    auto v = [&](int f) { return txt(rs->value(f)); };
                    // A line without a spec class takes the class from its finish 科目 code when it
                    // has a spec code, and three blanks when it has none. This gives the form the
                    // summary row carries in the first half of its spec code.
                    const QString kb = v(5).trimmed().isEmpty() ? (v(6).trimmed().isEmpty() ? QStringLiteral("   ") : normCode(v(2)))
                                                                : normCode(v(5));
                    const bool same = R[col::BashoCd] == normCode(v(0)) && R[col::Basho].trimmed() == v(1).trimmed() &&
                                      func::SjisLeftB(R[col::ZairyoCd], 3) == normCode(v(2)) &&
                                      func::SjisMidBRest(R[col::ZairyoCd], 4, 3) == normCode(v(3)) &&
                                      R[col::Siage].trimmed() == v(4).trimmed() && func::SjisLeftB(R[col::KikakuCd], 3) == kb &&
                                      func::SjisMidBRest(R[col::KikakuCd], 4, 3) == normCode(v(6)) &&
                                      R[col::Kikaku].trimmed() == v(7).trimmed() && kam.trimmed() == v(8).trimmed() &&
                                      syk.trimmed() == v(9).trimmed() && R[col::HyoBui] == v(10).trimmed() &&
                                      R[col::HyoSiage] == v(11).trimmed() && intOr0(R[col::HyoEda]) == intOr0(v(12));
                    if (!same)
                        continue;
                    // arg() replaces both occurrences of the marker, so the number column and its
                    // 枝番 column are set together. A number 0 is stored as five blanks and a branch
                    // 0 as 1.
                    project_.execute(QStringLiteral("UPDATE O_仕上ﾘｽﾄB1 SET %1 = ?, %1枝番 = ? WHERE 仕上表部位ｺｰﾄﾞ = ? AND 仕上表仕上ｺｰﾄﾞ = ? "
                                                    "AND 枝番 = ?")
                                         .arg(saimokuCol),
                                     {Value(e->saimokuNo == 0 ? QStringLiteral("     ") : kyotu::PadSpaceLB(QString::number(e->saimokuNo), 5)),
                                      Value(e->eda == 0 ? 1 : e->eda), rs->value(10), rs->value(11), rs->value(12)});
                }
            }
            // The original goes after its copy is written. Its spec lines were read at the top of
            // the loop and are still at hand for the next step.
            deleteRow(F);
            // 3.6 Its spec lines follow it.
            for (const auto& [S, T] : specs) {
                // The spec lines take the order numbers right after their main row and its new
                // detail number and branch, so they stay attached to it in the target node.
                ++e->lastSeq;
                RowValues sc = S;
                for (int l = 1; l <= 6; ++l)
                    sc[QStringLiteral("集計ｺｰﾄﾞ%1").arg(l)] = Value(K[size_t(l - 1)]);
                sc[QStringLiteral("出力順")] = Value(e->lastSeq);
                sc[QStringLiteral("データ種別コード")] = Value(writtenKind((*T)[col::Kind]));
                sc[QStringLiteral("種目ｺｰﾄﾞ")] = Value(syu);
                sc[QStringLiteral("科目ｺｰﾄﾞ")] = Value(kam);
                sc[QStringLiteral("集計ｺｰﾄﾞ")] = Value(syk);
                sc[QStringLiteral("細目")] = copy.value(QStringLiteral("細目"));
                sc[QStringLiteral("細目枝番")] = copy.value(QStringLiteral("細目枝番"));
                sc[QStringLiteral("規格ｺｰﾄﾞ")] = Value((*T)[col::KikakuCd]);
                sc[QStringLiteral("規格名称")] = Value(fit((*T)[col::Kikaku], 64));
                // These four columns follow the main row of the sibling, whatever the spec line
                // held before.
                for (const char* c : {"リンクキー２", "タイプ区分", "合成フラグ", "結合フラグ"})
                    sc[QString::fromUtf8(c)] = F.value(QString::fromUtf8(c));
                for (const char* c : {"場所名称", "部位名称", "仕上名称", "備考"})
                    sc[QString::fromUtf8(c)] = Value(kyotu::DelCrLf(txt(sc.value(QString::fromUtf8(c)))));
                insertCopy(sc);
                deleteRow(S);
            }
        }
    }
}

std::optional<Refusal> Editor::plan(SavePlan& out)
{
    // Works out the whole save without writing to the database. The order of the statements is
    // part of the result: deletes first, then the per-row updates, the source rows and the last
    // renumbering. A node without edits gives an empty plan and no refusal.
    out = SavePlan{};
    if (editFlg1 == 0)
        return std::nullopt;
    // A working copy: a refusal further down leaves the grid as the user sees it, and save() takes
    // over the new rows after the commit.
    std::vector<KamRow> rows = rows_;
    // 1. Blank spec lines go.
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [](const KamRow& r) { return !r.isMain() && r[col::Kikaku].trimmed().isEmpty(); }),
               rows.end());
    for (size_t i = 0, n = 0; i < rows.size(); ++i) {
        if (rows[i].isMain())
            n = 0;
        else
            rows[i][col::SpecOrder] = QString::number(++n);
    }
    // 2. Grouped by the two summary codes (as text), keeping their order.
    std::stable_sort(rows.begin(), rows.end(), [](const KamRow& a, const KamRow& b) {
        if (a[col::NaigaiSum] != b[col::NaigaiSum])
            return a[col::NaigaiSum] < b[col::NaigaiSum];
        return a[col::SKbnSum] < b[col::SKbnSum];
    });
    // 4. Detail renumbering: 10, 20, ... per group; rows that shared a
    // detail keep sharing it under branch numbers 1, 2, ...
    if (saimokuChgFlg == 1) {
        QString prevGroup, prevEdit;
        int counter = 0, branch = 0;
        bool first = true;
        for (KamRow& r : rows) {
            // Separator rows keep their code and use up no number. Clearing the previous code
            // makes the next row start a new number even if it has the same code as the row before
            // the separator.
            if (isSep(r[col::EditSaimoku])) {
                prevEdit.clear();
                continue;
            }
            const QString group = r[col::NaigaiSum].trimmed() + u'|' + QString::number(intOr0(r[col::SKbnSum]));
            bool changed = false;
            if (first || group != prevGroup) {
                prevEdit.clear();
                counter = 0;
                changed = true;
            }
            // The old code is kept before it is overwritten, since the next row has to be compared
            // with what this row held, not with its new number.
            const QString before = r[col::EditSaimoku];
            if (before != prevEdit) {
                counter += 10;
                changed = true;
            }
            r[col::EditSaimoku] = kyotu::PadSpaceLB(QString::number(counter), 5);
            if (r.isMain())
                r[col::Saimoku] = r[col::EditSaimoku].trimmed();
            branch = changed ? 1 : branch + (r.isMain() ? 1 : 0);
            r[col::SaiEda] = QString::number(branch);
            // A renumbered row gets at least level 2, which writes the number back to the finish
            // list. Level 1, a changed name, is stronger and stays.
            if (r[col::Upd].trimmed().isEmpty() || r[col::Upd] > u"2")
                r[col::Upd] = QStringLiteral("2");
            prevGroup = group;
            prevEdit = before;
            first = false;
        }
    }
    // 5. A blank price is 0.
    for (KamRow& r : rows)
        if (std::as_const(r)[col::Tanka].trimmed().isEmpty())
            r[col::Tanka] = QStringLiteral("0");
    // 6. With default finish classes one source stands in several rows: the
    // edits of its first edited row reach the others.
    if (defaultClasses_) {
        // Collected anew from the working copy, so that the records hold the new numbers and no
        // blank prices. The records are used again further down for the siblings in other nodes.
        chgRows_ = ChgRows_Collect(rows);
        if (kamSumType_ == 1 || kamSumType_ == 3 || kamSumType_ == 4)
            ChgRows_Apply(rows, chgRows_);
    }
    // Rows moved into another node: that node must not be edited by another
    // login.
    for (size_t i = 0; i < rows.size(); ++i) {
        const KamRow& r = rows[i];
        if (!r.isMain() || !isMoved(r))
            continue;
        // The lock is asked for here to refuse early with the row at hand. The codes are also
        // noted, because commit() repeats the check inside the transaction.
        if (!kamokuLockChk(func::SjisLeftB(r[col::Syumoku], 3), r.kamoku()))
            return Refusal{QStringLiteral("入力した科目ｺｰﾄﾞは「 ") + holder_ + u' ' + kHeldText, mb::Critical,
                           QStringLiteral("確認"), int(i) + 1, col::Kamoku};
        out.heldChecks.push_back({func::SjisLeftB(r[col::Syumoku], 3), r.kamoku()});
    }

    auto add = [&](const char* step, const QString& sql, Params p) { out.stmts.push_back({step, sql, std::move(p)}); };
    // An update of the rows of `table` found by `keys`: many of one shape
    // are written by one joined update.
    auto keyed = [&](const char* step, const QString& table, const QStringList& keys, Params keyValues,
                     const QStringList& columns, const Params& values) {
        // The key values come first and the new values after them, in the order of keys and
        // columns. A caller that adds a column has to add its value at the same place.
        keyValues.insert(keyValues.end(), values.begin(), values.end());
        Stmt st{step, QString(), std::move(keyValues)};
        st.table = table;
        st.keys = keys;
        st.columns = columns;
        out.stmts.push_back(std::move(st));
    };
    const QStringList detailKeys{QStringLiteral("拾い区分"), QStringLiteral("仕上区分"), QStringLiteral("内外"), QStringLiteral("部位ｺｰﾄﾞ"),
                                 QStringLiteral("仕上ｺｰﾄﾞ"), QStringLiteral("枝番"), QStringLiteral("キー１"), QStringLiteral("キー２")};
    const QStringList nameColumns{QStringLiteral("場所名称ｺｰﾄﾞ"), QStringLiteral("場所名称"), QStringLiteral("仕上名称ｺｰﾄﾞ科目"),
                                  QStringLiteral("仕上名称ｺｰﾄﾞ材料"), QStringLiteral("仕上名称"), QStringLiteral("規格名称ｺｰﾄﾞ分類"),
                                  QStringLiteral("規格名称ｺｰﾄﾞ規格"), QStringLiteral("規格名称")};
    // 8. The node's rows go.
    {
        Params p;
        for (int l = 1; l <= 6; ++l)
            p.push_back(Value(key_[size_t(l)]));
        // Rows with 結合フラグ 2 are spared. COALESCE turns NULL into 0, as a comparison with NULL
        // would not be true and such rows would stay.
        add("delete",
            QStringLiteral("DELETE FROM 科目別集計 WHERE 集計ｺｰﾄﾞ1 = ? AND 集計ｺｰﾄﾞ2 = ? AND 集計ｺｰﾄﾞ3 = ? AND 集計ｺｰﾄﾞ4 = ? "
                           "AND 集計ｺｰﾄﾞ5 = ? AND 集計ｺｰﾄﾞ6 = ? AND COALESCE(結合フラグ, 0) <> 2"),
            p);
        // Rows of other nodes whose copies were moved into this node.
        if (moveInFlg_ == 1) {
            // The same six node codes serve again inside the NOT, with the login added for the
            // placeholder in kMoveMarksFree. The originals of rows moved in go here, while their
            // copies are among the inserted rows.
            p.push_back(Value(settings_.login));
            add("delete",
                QStringLiteral("DELETE FROM 科目別集計 WHERE 移動ﾃﾞｰﾀﾌﾗｸﾞ = '1' AND NOT (集計ｺｰﾄﾞ1 = ? AND 集計ｺｰﾄﾞ2 = ? AND 集計ｺｰﾄﾞ3 = ? "
                               "AND 集計ｺｰﾄﾞ4 = ? AND 集計ｺｰﾄﾞ5 = ? AND 集計ｺｰﾄﾞ6 = ?) AND ") +
                    kMoveMarksFree,
                p);
        }
    }
    const int kl = kamokuLevel();
    // The optional tells a list that was not read yet from one that is empty, so an empty table is
    // not read for each row.
    std::optional<QHash<QString, QStringList>> listLines; // read once, when a row needs it
    QSet<QString> listCodes;                              // the list codes that have lines
    std::map<QString, QSet<QString>> specKeys;            // the lines with spec lines, by table
    int ownOrder = 0;
    std::map<QString, int> targetOrder;     // next 出力順 of each target node
    std::map<QString, int> targetSaimoku;   // last 細目 given in each target detail group
    QString mainList, mainKam, mainSyu;
    QString mainUpd; // a main row at level 1 empties its spec lines: all of them are written again
    KamRow prevRow;
    bool havePrev = false;
    qint64 listEda = 0;  // the branch of the last finish-list line (its spec lines are written under it)
    int lastDetail = 0;  // the last detail number written
    // The untouched details of a group numbered on after its last detail
    // (only when detail numbers were changed), read in the transaction.
    auto renum = [&](const KamRow& group, const KamRow& held) {
        // Only notes what runRenum() needs. Which details are untouched cannot be known while
        // planning, because that depends on the 更新 marks set by the statements before it.
        DetailRenum d{pad3(kamoku_), detailSyukei(syukeiDsp_), detailNaigai(group[col::NaigaiSum]),
                      intOr0(group[col::SKbnSum]), lastDetail, held[col::HyoBui], held[col::HyoSiage],
                      intOr0(held[col::HyoEda]), intOr0(held[col::Key1]), intOr0(held[col::Key2])};
        out.stmts.push_back({"renumber", QString(), {}, d});
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        KamRow& w = rows[i];
        const KamRow& r = std::as_const(w);
        const bool main = r.isMain();
        // 9.1 Row values.
        QString saimoku = r[col::EditSaimoku].trimmed();
        // A number is brought to the padded form the tables use, and text that is no number
        // becomes five blanks. Separator codes pass unchanged.
        if (!isSep(saimoku)) {
            bool ok = false;
            const qint64 n = saimoku.toLongLong(&ok);
            saimoku = ok ? kyotu::PadSpaceLB(QString::number(n), 5) : QStringLiteral("     ");
        }
        // 9.2
        if (const QString hs = r[col::HyoSiage].trimmed(); !hs.isEmpty() && hs != u"0" && hs != u"000")
            listEda = intOr0(r[col::HyoEda]);
        // 9.4 A new group: the previous group's untouched details numbered on,
        // the node's detail rows marked untouched again.
        if (saimokuChgFlg == 1 && havePrev &&
            (r[col::NaigaiSum] != prevRow[col::NaigaiSum] || r[col::SKbnSum] != prevRow[col::SKbnSum])) {
            // The order matters: the details of the group just left that still have a mark are
            // numbered on first, and then the marks of the cost item are set again for the next
            // group. The other way round, details this save has written would count as untouched.
            renum(prevRow, r);
            add("renumber", QStringLiteral("UPDATE 細目 SET 更新 = 1 WHERE 科目 = ? AND 集計 = ?"),
                {Value(pad3(kamoku_)), Value(detailSyukei(syukeiDsp_))});
        }
        // Spec lines are written with the list code, 科目 and 集計 of their main row, so these values
        // are carried along until the next main row.
        if (main) {
            mainUpd = r[col::Upd];
            mainList = listCode(r[col::ListCode]);
            mainKam = pad3(r.kamoku());
            mainSyu = r.syukei();
        }
        const QString syu = pad3(func::SjisLeftB(r[col::Syumoku], 3));
        // A blank 集計 is the node code 000. Without this a row with a blank code would look as if
        // it had left its node.
        const QString syuCode3 = mainSyu.trimmed().isEmpty() ? QStringLiteral("000") : pad3(mainSyu);
        // The node the row belongs to: a copy of this node's key with the 種目 at level 1 and the 科目
        // and 集計 at their two levels. If the result differs from key_, the row goes elsewhere.
        std::array<QString, 7> node = key_;
        node[1] = syu;
        node[size_t(kl)] = mainKam;
        node[size_t(kl + 1)] = syuCode3;
        const bool moved = node != key_;
        // 9.3 Order number; a moved row goes last into its target node.
        int order = 0;
        // Staying rows are numbered from 1 without gaps, whatever number they had before.
        if (!moved)
            order = ++ownOrder;
        else {
            QString nodeKey;
            for (int l = 1; l <= 6; ++l)
                nodeKey += node[size_t(l)];
            auto it = targetOrder.find(nodeKey);
            if (it == targetOrder.end()) {
                Params p;
                for (int l = 1; l <= 6; ++l)
                    p.push_back(Value(node[size_t(l)]));
                // The stored maximum is read once per target node and counted on in memory,
                // because the rows planned so far are not in the table yet. A maximum of 7 gives
                // the next moved rows 8, 9 and so on.
                const Value m = project_.scalar(QStringLiteral("SELECT MAX(出力順) FROM 科目別集計 WHERE 集計ｺｰﾄﾞ1 = ? AND 集計ｺｰﾄﾞ2 = ? "
                                                               "AND 集計ｺｰﾄﾞ3 = ? AND 集計ｺｰﾄﾞ4 = ? AND 集計ｺｰﾄﾞ5 = ? AND 集計ｺｰﾄﾞ6 = ?"),
                                                p);
                it = targetOrder.emplace(nodeKey, m.isNull() || m.isEmpty() ? 0 : int(m.toInt())).first;
            }
            order = ++it->second;
            // The branch: a new run when the codes or the detail changed.
            const bool newRun = !havePrev || isSep(saimoku) || syu != pad3(prevRow[col::Syumoku]) ||
                                mainKam != pad3(prevRow.kamoku()) || mainSyu != prevRow.syukei() ||
                                r[col::EditSaimoku] != prevRow[col::EditSaimoku] ||
                                r[col::NaigaiSum] != prevRow[col::NaigaiSum] || r[col::SKbnSum] != prevRow[col::SKbnSum];
            // Within one run a further main row gets the next branch and a spec line the branch of
            // the row above, at least 1. Main, spec line, main of one detail become 1, 1, 2. The
            // previous row is compared with its final values, as prevRow is copied at the end of
            // the loop.
            if (newRun)
                w[col::SaiEda] = QStringLiteral("1");
            else if (!main)
                w[col::SaiEda] = intOr0(prevRow[col::SaiEda]) == 0 ? QStringLiteral("1") : prevRow[col::SaiEda];
            else
                w[col::SaiEda] = QString::number(intOr0(prevRow[col::SaiEda]) + 1);
            // A finish row takes the detail after the largest of its target group.
            if (pickKind(r[col::HyoBui]) == 1 && !isSep(saimoku)) {
                const QString gkey = nodeKey + u'|' + r[col::NaigaiSum] + u'|' + r[col::SKbnSum];
                auto g = targetSaimoku.find(gkey);
                if (g == targetSaimoku.end()) {
                    const Value m = project_.scalar(QStringLiteral("SELECT MAX(細目) FROM 細目 WHERE 仕上区分 = ? AND 内外 = ? AND 科目 = ? "
                                                                   "AND 集計 = ?"),
                                                    {Value(intOr0(r[col::SKbnSum])), Value(detailNaigai(r[col::NaigaiSum])),
                                                     Value(mainKam), Value(detailSyukei(mainSyu))});
                    g = targetSaimoku.emplace(gkey, int(intOr0(txt(m)))).first;
                }
                // A main row that opens a run takes the next ten after the largest number: none
                // gives 10, 40 gives 50 and 35 is rounded to 40 and gives 50. The other rows of
                // the run keep the number, so they stay in one detail.
                if (newRun && main)
                    g->second = g->second <= 0 ? 10 : int(std::nearbyint(g->second / 10.0)) * 10 + 10;
                else if (g->second <= 0)
                    g->second = 10;
                saimoku = kyotu::PadSpaceLB(QString::number(g->second), 5);
            }
        }
        const int wk = writtenKind(r[col::Kind]);
        const QString basho = fit(r[col::Basho], 24), bui = fit(r[col::BuiTategu], 24);
        const QString siage = fit(r[col::Siage], 64), kikaku = fit(r[col::Kikaku], 64);
        const QString eda = QString::number(intOr0(r[col::SaiEda]));
        Params p;
        // From here on the values must follow kInsertColumns one by one, because the bulk insert
        // matches them by position. A new column needs its entry at the same place in both.
        for (int l = 1; l <= 6; ++l)
            p.push_back(Value(node[size_t(l)]));
        p.push_back(Value(order));
        p.push_back(Value(wk));
        p.push_back(Value(func::SjisLeftB(r[col::Syumoku], 2)));
        p.push_back(Value(mainKam));
        p.push_back(Value(mainSyu));
        p.push_back(Value(r[col::SKbnCd]));
        p.push_back(Value(r[col::NaigaiCd]));
        p.push_back(Value(r[col::SKbnSum]));
        p.push_back(Value(r[col::NaigaiSum]));
        p.push_back(Value(QStringLiteral("")));
        p.push_back(Value(saimoku));
        p.push_back(Value(kyotu::PadSpaceLB(r[col::SaiTatMok].trimmed(), 5)));
        p.push_back(Value(intOr0(eda)));
        p.push_back(Value(intOr0(r[col::SpecOrder])));
        p.push_back(Value(mainList));
        p.push_back(Value(r[col::BashoCd]));
        p.push_back(Value(basho));
        p.push_back(Value(r[col::BuiCd]));
        // The part name is stored for kinds 10, 18 and 19; the others get 24 blanks. For fitting
        // kinds its first 8 bytes go into 建具記号 further down instead.
        p.push_back(Value(wk == 10 || wk == 18 || wk == 19 ? bui : QString(24, u' ')));
        p.push_back(Value(r[col::ZairyoCd]));
        p.push_back(Value(siage));
        p.push_back(Value(r[col::KikakuCd]));
        p.push_back(Value(kikaku));
        p.push_back(Value(r[col::TaniCd]));
        p.push_back(Value(kyotu::DelCrLf(r[col::Tani])));
        p.push_back(Value(isFittingKind(wk) ? kyotu::PadSpaceRB(func::SjisCutB(bui, 8), 8) : QString(8, u' ')));
        p.push_back(Value(r[col::TatSunMae]));
        p.push_back(Value(r[col::TatSunAto]));
        p.push_back(Value(numOr0(r[col::Suryo1])));
        p.push_back(Value(numOr0(r[col::Keisu1])));
        // The converted quantities stand on the main row; its spec lines store 0, here and for the
        // second quantity.
        p.push_back(Value(main ? numOr0(r[col::Qty1]) : 0.0));
        p.push_back(Value(numOr0(r[col::Suryo2])));
        p.push_back(Value(numOr0(r[col::Keisu2])));
        p.push_back(Value(main ? numOr0(r[col::Qty2]) : 0.0));
        p.push_back(Value(0));
        // The move mark is stored with the row. A selection thus outlives the save, and moveRows()
        // in another node can count the marked originals.
        p.push_back(Value(r[col::MoveSel]));
        p.push_back(Value(intOr0(r[col::Kaigyo])));
        p.push_back(Value(numOr0(r[col::Tanka])));
        p.push_back(Value(kyotu::DelCrLf(r[col::Biko])));
        p.push_back(Value(r[col::HyoBui]));
        p.push_back(Value(r[col::HyoSiage]));
        p.push_back(Value(intOr0(r[col::HyoEda])));
        p.push_back(Value(intOr0(r[col::Key1])));
        p.push_back(Value(intOr0(r[col::Key2])));
        p.push_back(Value(intOr0(r[col::TypeKbn])));
        p.push_back(Value(intOr0(r[col::Gosei])));
        p.push_back(Value(intOr0(r[col::Ketsugo])));
        p.push_back(Value(r[col::DaiBuiCd]));
        p.push_back(Value(r[col::DaiBuiName]));
        out.inserts.push_back(std::move(p));

        // 9.6 The detail number into `細目`.
        const int pk = pickKind(r[col::HyoBui]);
        const Value sKbn(intOr0(r[col::SKbnSum]));
        const QString dn = detailNaigai(r[col::NaigaiSum]);
        // Nothing has to be written when number and branch are as loaded. After a renumbering the
        // details are written even if they are equal, since the 0 in 更新 is what tells runRenum()
        // that this save has dealt with them.
        const bool detailSame = !moved && saimokuChgFlg == 0 && saimoku == r[col::OrgSaimoku] &&
                                intOr0(eda) == intOr0(r[col::OrgSaiEda]);
        // Kinds from 3 up stand for several calculated lines that are found by their names, so
        // they go through a search. Finish rows and fitting bodies below are addressed directly by
        // their part, finish, branch and link keys.
        if (pk >= 3 && main && !moved && !detailSame)
            planCalcDetails(r, mainList, saimoku, intOr0(eda), out);
        if ((pk == 1 || pk == 2) && !detailSame) {
            // 拾い区分 1 or 2: the kind the row's part code gives.
            keyed("detail", QStringLiteral("細目"), detailKeys,
                  {Value(pk), sKbn, Value(dn), Value(r[col::HyoBui]), Value(r[col::HyoSiage]), Value(intOr0(r[col::HyoEda])),
                   Value(intOr0(r[col::Key1])), Value(intOr0(r[col::Key2]))},
                  {QStringLiteral("細目"), QStringLiteral("細目枝番"), QStringLiteral("更新")},
                  {Value(saimoku), Value(intOr0(eda)), Value(0)});
            // A finish row that moved takes its details to the new 科目 and 集計. This comes after the
            // number, as a statement of its own, so it reaches the details of the line whatever
            // their 内外 and 仕上区分.
            if (moved && pk == 1)
                add("detail",
                    QStringLiteral("UPDATE 細目 SET 科目 = ?, 集計 = ? WHERE 拾い区分 = 1 AND 部位ｺｰﾄﾞ = ? AND 仕上ｺｰﾄﾞ = ? AND 枝番 = ? "
                                   "AND キー１ = ? AND キー２ = ?"),
                    {Value(mainKam), Value(detailSyukei(mainSyu)), Value(r[col::HyoBui]), Value(r[col::HyoSiage]),
                     Value(intOr0(r[col::HyoEda])), Value(intOr0(r[col::Key1])), Value(intOr0(r[col::Key2]))});
        }

        // 9.7 A changed finish main row into its finish-list line, the
        // take-off lines and the by-part columns.
        if (main && wk == 10 && (r[col::Upd] == u"1" || r[col::Upd] == u"2") && r[col::HyoSiage].trimmed().size() > 0) {
            const QString bcode = func::SjisLeftB(mainList, 3), scode = func::SjisMidBRest(mainList, 4);
            const int line = int(intOr0(r[col::HyoEda]));
            // Reading the whole list once is put off until the first changed finish row, and a
            // save without one does not read it.
            if (!listLines)
                listLines = readListLines();
            const auto found = listLines->constFind(lineKey(bcode, scode, line));
            bool matched = false;
            if (found != listLines->constEnd()) {
                const QStringList& expect = *found;
                auto norm = [](const QString& s) { return s.trimmed().isEmpty() ? QStringLiteral("   ") : pad3(s); };
                const QString org = r[col::OrgShiageCd], orgK = r[col::OrgKikakuCd];
                // Brings the stored spec class into the form of the loaded row: a missing class is
                // blank without a spec code and otherwise taken from the finish 科目 code.
                QString kbun = expect[3].trimmed().isEmpty()
                                   ? (expect[4].trimmed().isEmpty() ? QStringLiteral("   ") : norm(expect[1]))
                                   : pad3(expect[3]);
                // If that code is missing as well while the loaded row has a class, the class is
                // compared as 000.
                if (kbun == u"   " && !func::SjisLeftB(orgK, 3).trimmed().isEmpty() && !expect[4].trimmed().isEmpty())
                    kbun = QStringLiteral("000");
                const QString zk = expect[1].trimmed().isEmpty() && func::SjisLeftB(org, 3).trimmed().isEmpty()
                                       ? QStringLiteral("   ")
                                       : pad3(expect[1]);
                // The line is compared with the values the row was loaded with, not with the
                // edited ones. A line that holds something else belongs to another state of the
                // list and is left alone, without a refusal.
                matched = norm(expect[0]) == r[col::OrgBashoCd] && zk == func::SjisLeftB(org, 3) &&
                          norm(expect[2]) == func::SjisMidBRest(org, 4, 3) && kbun == func::SjisLeftB(orgK, 3) &&
                          norm(expect[4]) == func::SjisMidBRest(orgK, 4, 3) &&
                          expect[5].trimmed() == r[col::OrgBasho].trimmed() && expect[6].trimmed() == r[col::OrgSiage].trimmed() &&
                          expect[7].trimmed() == r[col::OrgKikaku].trimmed() && expect[8].trimmed() == r[col::OrgKamoku].trimmed() &&
                          expect[9].trimmed() == r[col::OrgSyukei].trimmed();
                // The cells are kept as read, so that commit() can tell whether the line changed
                // between planning and writing.
                if (matched)
                    out.lines.push_back({bcode, scode, line, expect});
            }
            if (matched) {
                auto code3 = [](const QString& s) { return s.trimmed().isEmpty() ? QStringLiteral("   ") : s; };
                const QString bashoCd = code3(r[col::BashoCd]);
                const QString z1 = code3(func::SjisLeftB(r[col::ZairyoCd], 3)), z2 = code3(func::SjisMidBRest(r[col::ZairyoCd], 4, 3));
                const QString k1 = code3(func::SjisLeftB(r[col::KikakuCd], 3)), k2 = code3(func::SjisMidBRest(r[col::KikakuCd], 4, 3));
                // The finish list stores the last two places of the 集計 code: 012 is written as 12.
                const QString s2 = mainSyu.mid(1, 2);
                const QString detailCol = Mkamoku::GetSaimokuColName(r[col::NaigaiSum].trimmed(), r[col::SKbnSum].trimmed(), sKbnList_);
                const Params names{Value(bashoCd), Value(basho), Value(z1), Value(z2), Value(siage), Value(k1), Value(k2), Value(kikaku)};
                QStringList cols = nameColumns;
                Params lp = names;
                // The column for the detail number depends on the 内外 and 仕上区分 of the row. When
                // there is none, the line is written without number and branch. Names and values
                // grow side by side, so they must be added in pairs.
                if (!detailCol.isEmpty()) {
                    cols << detailCol << detailCol + QStringLiteral("枝番");
                    lp.push_back(Value(saimoku));
                    lp.push_back(Value(intOr0(eda)));
                }
                cols << QStringLiteral("振替科目") << QStringLiteral("集計ｺｰﾄﾞ") << QStringLiteral("単価") << QStringLiteral("備考")
                     << QStringLiteral("科目別集計編集ﾌﾗｸﾞ");
                // The closing 1 goes into 科目別集計編集ﾌﾗｸﾞ, the last column added above; pListWrite()
                // selects the lines by it.
                lp.insert(lp.end(), {Value(mainKam), Value(s2), Value(numOr0(r[col::Tanka])), Value(kyotu::DelCrLf(r[col::Biko])),
                                     Value(QStringLiteral("1"))});
                keyed("finish list", QStringLiteral("O_仕上ﾘｽﾄB1"),
                      {QStringLiteral("仕上表部位ｺｰﾄﾞ"), QStringLiteral("仕上表仕上ｺｰﾄﾞ"), QStringLiteral("枝番")},
                      {Value(bcode), Value(scode), Value(line)}, cols, lp);
                // The same detail is addressed by the list code's halves and the line number, with
                // both link keys 0. The branch is stored as at least 1.
                keyed("finish list", QStringLiteral("細目"), detailKeys,
                      {Value(1), sKbn, Value(dn), Value(bcode), Value(scode), Value(line), Value(0), Value(0)},
                      {QStringLiteral("細目"), QStringLiteral("更新"), QStringLiteral("細目枝番")},
                      {Value(saimoku), Value(0), Value(intOr0(eda) == 0 ? 1 : intOr0(eda))});
                if (r[col::Upd] == u"1") {
                    QStringList takeoffs{QStringLiteral("O_仕上拾Ｄ９")};
                    if (settings_.typeCoexist)
                        takeoffs << QStringLiteral("O_仕上拾D9TYPE");
                    Params tp = names;
                    tp.insert(tp.end(), {Value(mainKam), Value(s2)});
                    for (const QString& t : takeoffs)
                        keyed("take-off", t, {QStringLiteral("仕上部位ｺｰﾄﾞ"), QStringLiteral("仕上仕上ｺｰﾄﾞ"), QStringLiteral("キー３")},
                              {Value(bcode), Value(scode), Value(line)},
                              QStringList(nameColumns) << QStringLiteral("振替科目") << QStringLiteral("集計ｺｰﾄﾞ"), tp);
                    const int block = line % 10 == 0 ? 10 : line % 10;
                    const int axisRow = line / 10 + (line % 10 != 0 ? 1 : 0);
                    // The column names end in a plain digit for blocks 1 to 9 and in a full-width
                    // １０ for the tenth.
                    const QString n = block < 10 ? QString::number(block) : platform::textfold::toFullWidth(QString::number(block));
                    QStringList axisCols;
                    // These names stand in the order of the values in names, which are passed on
                    // unchanged. The spec class column is called 規格名称ｺｰﾄﾞ科目 in this table.
                    for (const char* c : {"場所名称ｺｰﾄﾞ", "場所名称", "仕上名称ｺｰﾄﾞ科目", "仕上名称ｺｰﾄﾞ材料", "仕上名称", "規格名称ｺｰﾄﾞ科目",
                                          "規格名称ｺｰﾄﾞ規格", "規格名称"})
                        axisCols << QString::fromUtf8(c) + n;
                    keyed("axes", QStringLiteral("部位別集計横軸"),
                          {QStringLiteral("部位コード"), QStringLiteral("仕上コード"), QStringLiteral("仕上リスト内連番")},
                          {Value(bcode), Value(scode), Value(axisRow)}, axisCols, names);
                }
            }
            // A changed name empties the line's spec lines, which its spec
            // rows then write again (a list code without lines writes nothing).
            if (r[col::Upd] == u"1") {
                // The codes are the keys of the finish-list lines without their branch, built at
                // the first use. The list has been read by now, because this row has just looked
                // itself up in it.
                if (listCodes.isEmpty())
                    for (auto it = listLines->constBegin(); it != listLines->constEnd(); ++it)
                        listCodes.insert(it.key().left(it.key().lastIndexOf(u'|')));
                if (listCodes.contains(bcode.trimmed() + u'|' + scode.trimmed()))
                    for (const QString& t : {QStringLiteral("O_仕上ﾘｽﾄB2"), QStringLiteral("P_仕上ﾘｽﾄB2")}) {
                        // Only where the line has spec lines; the commit
                        // re-checks that the others still have none.
                        auto [known, fresh] = specKeys.try_emplace(t);
                        if (fresh)
                            known->second = readSpecKeys(t);
                        const QString k = lineKey(bcode, scode, line);
                        if (known->second.contains(k))
                            add("spec lines", QStringLiteral("DELETE FROM %1 WHERE 部位コード = ? AND 仕上コード = ? AND 枝番 = ?").arg(t),
                                {Value(bcode), Value(scode), Value(line)});
                        else
                            out.specAbsent.push_back({t, k});
                    }
            }
        }
        // 9.7 A finish spec line into the line's spec lines (its main row's
        // write-back emptied them when a name changed).
        if (!main && wk == 10 && (r[col::Upd] == u"1" || r[col::Upd] == u"2" || mainUpd == u"1")) {
            const int k = int(intOr0(r[col::SpecOrder]));
            if (k >= 1 && k <= 49) {
                const Params key{Value(func::SjisLeftB(mainList, 3)), Value(func::SjisMidBRest(mainList, 4)), Value(listEda)};
                const QString n = platform::textfold::toFullWidth(QString::number(k + 1));
                for (const QString& t : {QStringLiteral("O_仕上ﾘｽﾄB2"), QStringLiteral("P_仕上ﾘｽﾄB2")}) {
                    // The first spec line creates the record afresh and the others only fill their
                    // columns in it. The lines must therefore come in ascending order, which the
                    // numbering at the start of plan() provides.
                    if (k == 1) {
                        add("spec lines", QStringLiteral("DELETE FROM %1 WHERE 部位コード = ? AND 仕上コード = ? AND 枝番 = ?").arg(t), key);
                        add("spec lines", QStringLiteral("INSERT INTO %1 (部位コード, 仕上コード, 枝番) VALUES (?, ?, ?)").arg(t), key);
                    }
                    Params p{Value(kikaku), Value(r[col::KikakuCd])};
                    p.insert(p.end(), key.begin(), key.end());
                    add("spec lines",
                        QStringLiteral("UPDATE %1 SET 規格名称%2 = ?, 規格コード%2 = ? WHERE 部位コード = ? AND 仕上コード = ? AND 枝番 = ?")
                            .arg(t, n),
                        p);
                }
            }
        }
        // 9.8 A renamed fitting row into the fitting take-off.
        if ((r[col::Upd] == u"1" || r[col::Upd] == u"2") && ((wk >= 11 && wk <= 17) || wk == 41))
            if (auto refusal = planFittingNames(r, siage, out)) {
                refusal->row = int(i) + 1;
                refusal->column = col::Siage;
                out = SavePlan{};
                return refusal;
            }
        // 9.9
        if (!isSep(saimoku)) {
            bool ok = false;
            const int n = saimoku.trimmed().toInt(&ok);
            // Holds the last number of the group being left when the next row opens a new one, as
            // that row reaches this point after its renumber statement was added. Separators and
            // blank numbers do not count.
            if (ok)
                lastDetail = n;
        }
        prevRow = r;
        havePrev = true;
    }
    // 10. The other rows of the edited sources (summary types with 内外 or
    // 仕上区分 levels), then the last group's untouched details.
    if (defaultClasses_ && kamSumType_ >= 3 && kamSumType_ <= 6 && !chgRows_.empty()) {
        // The records travel in the plan, so that the transaction works with the edits as they
        // were planned. The statement itself has no SQL; commit() sees the flag and calls
        // runSrcWrite(), which reads the siblings inside the transaction.
        out.records = chgRows_;
        Stmt st{"source rows", QString(), {}};
        st.srcWrite = true;
        out.stmts.push_back(std::move(st));
    }
    // The loop numbers a group on when the next one starts, so the last group needs this closing
    // call.
    if (saimokuChgFlg == 1 && havePrev)
        renum(prevRow, prevRow);
    // 7. The rows waiting in the move buffer take their twins' values, which
    // the database holds from now on.
    out.buffer = buffer_;
    {
        static const int org[] = {col::OrgKamoku, col::OrgSyukei, col::OrgBashoCd, col::OrgBasho, col::OrgBui,
                                  col::OrgShiageCd, col::OrgSiage, col::OrgKikakuCd, col::OrgKikaku, col::OrgSaimoku,
                                  col::OrgSaiTatMok, col::OrgSaiEda, col::OrgSpecOrder, col::OrgTaniCd};
        static const std::pair<int, int> take[] = {{col::BashoCd, col::OrgBashoCd},   {col::Basho, col::OrgBasho},
                                                   {col::BuiTategu, col::OrgBui},     {col::ZairyoCd, col::OrgShiageCd},
                                                   {col::Siage, col::OrgSiage},     {col::KikakuCd, col::OrgKikakuCd},
                                                   {col::Kikaku, col::OrgKikaku},     {col::EditSaimoku, col::OrgSaimoku},
                                                   {col::SaiTatMok, col::OrgSaiTatMok}, {col::SaiEda, col::OrgSaiEda},
                                                   {col::SpecOrder, col::OrgSpecOrder}, {col::Tanka, col::OrgTanka},
                                                   {col::Biko, col::OrgBiko}};
        QString lastKam, lastSyu;
        for (KamRow& b : out.buffer) {
            // A buffered row and its twin were copied from the same loaded row, so their original
            // columns agree even if the twin has been edited since.
            const auto twin = std::find_if(rows.begin(), rows.end(), [&](const KamRow& r) {
                return std::all_of(std::begin(org), std::end(org), [&](int c) { return r[c] == std::as_const(b)[c]; });
            });
            if (twin == rows.end())
                continue;
            const KamRow& t = *twin;
            if (t.isMain()) {
                // Spec lines take the codes of the last main row found for the buffer, as their
                // own cells are not what the save writes.
                lastKam = t.kamoku();
                lastSyu = t.syukei();
            }
            b[col::Kamoku] = t[col::Kamoku];
            b[col::Syukei] = t[col::Syukei];
            b[col::OrgKamoku] = lastKam;
            b[col::OrgSyukei] = lastSyu;
            // Current and original columns both get the saved value. After the commit the buffered
            // row looks as if it had just been loaded, and later matches by original values find
            // it.
            for (const auto& [c, o] : take)
                b[c] = b[o] = t[c];
        }
    }
    // The grid after the save: the node's own rows, moved rows gone.
    for (KamRow& r : rows) {
        // The marks can go now: the rows and statements to be written have been built from them
        // above.
        if (!std::as_const(r)[col::Upd].isEmpty() || !std::as_const(r)[col::Upd2].isEmpty()) {
            r[col::Upd].clear();
            r[col::Upd2].clear();
        }
    }
    std::vector<KamRow> kept;
    QString curKam, curSyu;
    for (const KamRow& r : rows) {
        if (r.isMain()) {
            curKam = r.kamoku();
            curSyu = r.syukei();
        }
        // The same test as in the main loop, with a spec line judged by the codes of its main row
        // so that both leave the grid together.
        const bool moved = pad3(func::SjisLeftB(r[col::Syumoku], 3)) != key_[1] || pad3(curKam) != key_[size_t(kl)] ||
                           (curSyu.trimmed().isEmpty() ? QStringLiteral("000") : pad3(curSyu)) != key_[size_t(kl + 1)];
        if (!moved)
            kept.push_back(r);
    }
    out.rows = std::move(kept);
    // A statement without SQL that makes sure there is one which is not a delete. commit() inserts
    // the rows when it meets the first such statement, so a plan of deletes alone would otherwise
    // remove the node's rows and not write the new ones.
    add("end", QString(), {});
    return std::nullopt;
}

void Editor::commit(const SavePlan& p)
{
    if (p.empty())
        return;
    // The checks come before the first write, and a failed one leaves by an exception that save()
    // turns into a refusal. They repeat what plan() saw, as others may have worked in the
    // meantime.
    platform::db::inLockedTransaction(project_, kTable, [&] {
        // The node is still this login's, and every finish-list line the
        // plan matched still holds what the plan read.
        probe("lock");
        Params kp{Value(settings_.login)};
        for (int l = 1; l <= 6; ++l)
            kp.push_back(Value(key_[size_t(l)]));
        if (project_.scalar(QStringLiteral("SELECT COUNT(*) FROM 科目鑑 WHERE 明細区分 = 1 AND ＬＯＧＩＮ = ? AND 集計ｺｰﾄﾞ1 = ? "
                                           "AND 集計ｺｰﾄﾞ2 = ? AND 集計ｺｰﾄﾞ3 = ? AND 集計ｺｰﾄﾞ4 = ? AND 集計ｺｰﾄﾞ5 = ? AND 集計ｺｰﾄﾞ6 = ?"),
                            kp)
                .toInt() == 0)
            throw platform::Error(0, QStringLiteral("他ﾕｰｻﾞｰがﾃﾞｰﾀ更新中です。時間をおいて再実行して下さい。"));
        if (!p.lines.empty()) {
            const QHash<QString, QStringList> now = readListLines();
            // A line that has disappeared yields an empty list here and so differs from the ten
            // cells expected.
            for (const LineCheck& l : p.lines)
                if (now.value(lineKey(l.bui, l.siage, l.eda)) != l.expect)
                    throw platform::Error(0, QStringLiteral("他ﾕｰｻﾞｰがﾃﾞｰﾀ更新中です。時間をおいて再実行して下さい。"));
        }
        std::map<QString, QSet<QString>> specNow;
        for (const auto& [table, key] : p.specAbsent) {
            auto [known, fresh] = specNow.try_emplace(table);
            if (fresh)
                known->second = readSpecKeys(table);
            if (known->second.contains(key))
                throw platform::Error(0, QStringLiteral("他ﾕｰｻﾞｰがﾃﾞｰﾀ更新中です。時間をおいて再実行して下さい。"));
        }
        // A fitting that another login has taken since planning stops the save, including those
        // reached only through an alike item.
        for (const FittingCheck& f : p.fittings)
            if (!fittingHolder(f.table, f.key1).isEmpty())
                throw platform::Error(0, QStringLiteral("他ﾕｰｻﾞｰがﾃﾞｰﾀ更新中です。時間をおいて再実行して下さい。"));
        // The cost items rows move into: still no other login's.
        for (const auto& [syu, kam] : p.heldChecks)
            if (!kamokuLockChk(syu, kam))
                throw platform::Error(0, QStringLiteral("入力した科目ｺｰﾄﾞは「 ") + holder_ + u' ' + kHeldText);
        // Keyed updates gather by their shape until a statement of another
        // kind comes, then each shape is one joined update (a few rows: a
        // statement each).
        struct Group {
            const char* step;
            platform::db::KeyedUpdate u;
            std::vector<std::vector<Value>> rows;
        };
        std::vector<Group> groups;
        const char* last = "";
        // Writes the gathered shapes in the order in which they first appeared. Updates of one
        // shape are joined even if others stood between them in the plan, so a step that depends
        // on an earlier one must be a plain statement, which forces the flush.
        auto flush = [&] {
            for (const Group& g : groups) {
                probe(g.step);
                last = g.step;
                platform::db::updateByKeys(project_, g.u, g.rows);
            }
            groups.clear();
        };
        bool inserted = false;
        for (const Stmt& s : p.stmts) {
            // The new rows go in once, after the deletes and before everything else. Earlier, the
            // delete by node would take them away again; later, the source-row step would count
            // order numbers without them.
            if (!inserted && std::strcmp(s.step, "delete") != 0) {
                probe("rows");
                project_.bulkInsert(kTable, kInsertColumns, p.inserts);
                inserted = true;
            }
            if (!s.table.isEmpty()) {
                auto g = std::find_if(groups.begin(), groups.end(), [&](const Group& x) {
                    // The step is part of the shape, so that updates of one table from two steps
                    // are kept apart and reported under their own names.
                    return std::strcmp(x.step, s.step) == 0 && x.u.table == s.table && x.u.keys == s.keys && x.u.columns == s.columns;
                });
                if (g == groups.end()) {
                    platform::db::KeyedUpdate u;
                    u.table = s.table;
                    u.keys = s.keys;
                    u.columns = s.columns;
                    groups.push_back({s.step, std::move(u), {}});
                    g = groups.end() - 1;
                }
                g->rows.push_back(s.params);
                continue;
            }
            // Gathered updates have to be in the database before a plain statement runs. The
            // renumbering, for example, tells written details from untouched ones by the 更新 values
            // those updates set.
            flush();
            if (std::strcmp(s.step, last) != 0) {
                probe(s.step);
                last = s.step;
            }
            if (s.renum)
                runRenum(*s.renum);
            else if (s.srcWrite)
                runSrcWrite(p.records);
            else if (!s.sql.isEmpty())
                project_.execute(s.sql, s.params);
        }
        flush();
        // Comes last because it reads the edited flags that the finish-list updates and runRenum()
        // have set in this transaction.
        pListWrite();
    });
}

void Editor::pListWrite()
{
    // The lines the editor wrote (marked '1') copied into the print copy of
    // the finish list, so that printing before the next 計算 shows them.
    probe("print list");
    QStringList texts{QStringLiteral("場所名称ｺｰﾄﾞ"), QStringLiteral("場所名称"), QStringLiteral("仕上名称ｺｰﾄﾞ科目"),
                      QStringLiteral("仕上名称ｺｰﾄﾞ材料"), QStringLiteral("仕上名称"), QStringLiteral("規格名称ｺｰﾄﾞ分類"),
                      QStringLiteral("規格名称ｺｰﾄﾞ規格"), QStringLiteral("規格名称")};
    QStringList details;
    // Four letters with nine full-width digits give 36 number columns, from 細目内１ to 細目無９; the loop
    // below adds a branch column for each.
    for (const char16_t* k : {u"内", u"外", u"雑", u"無"})
        for (int n = 1; n <= 9; ++n)
            details << QStringLiteral("細目") + QString::fromUtf16(k) + QChar(u'０' + n);
    QStringList cols = texts;
    // The same list builds the SELECT and names the columns written, so the value at position i
    // belongs to cols[i].
    cols << QStringLiteral("単価") << QStringLiteral("備考") << details;
    for (const QString& d : details)
        cols << d + QStringLiteral("枝番");
    cols << QStringLiteral("振替科目") << QStringLiteral("集計ｺｰﾄﾞ");
    // The lines grouped by the columns they write (a Null branch column is
    // not written), each group in one keyed update.
    std::vector<std::pair<QStringList, std::vector<std::vector<Value>>>> groups;
    for (auto rs = project_.query(QStringLiteral("SELECT %1, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 枝番 FROM O_仕上ﾘｽﾄB1 "
                                                 "WHERE 科目別集計編集ﾌﾗｸﾞ = '1'")
                                      .arg(cols.join(u", ")));
         !rs->eof(); rs->moveNext()) {
        QStringList sets;
        std::vector<Value> values;
        // The three key columns stand behind the listed ones in the SELECT but have to come first
        // in the values, as the keyed update expects keys before new values.
        for (int i = 0; i < 3; ++i)
            values.push_back(rs->value(cols.size() + i));
        for (int i = 0; i < cols.size(); ++i) {
            const Value v = rs->value(i);
            const bool branch = cols[i].endsWith(QStringLiteral("枝番"));
            // Leaving out an empty branch makes the column lists differ from line to line, and one
            // keyed update can serve only lines with the same list. Hence the grouping by sets
            // below.
            if (branch && v.isNull())
                continue;
            sets << cols[i];
            // An empty price is copied as 0 and a branch with its own type; the other columns
            // become text without line breaks.
            if (cols[i] == u"単価")
                values.push_back(Value(v.isNull() ? 0.0 : v.toDouble()));
            else if (branch)
                values.push_back(v);
            else
                values.push_back(Value(kyotu::DelCrLf(txt(v))));
        }
        auto g = std::find_if(groups.begin(), groups.end(), [&](const auto& x) { return x.first == sets; });
        if (g == groups.end()) {
            groups.push_back({sets, {}});
            g = groups.end() - 1;
        }
        g->second.push_back(std::move(values));
    }
    for (const auto& [sets, rows] : groups) {
        platform::db::KeyedUpdate u;
        u.table = QStringLiteral("P_仕上ﾘｽﾄB1");
        u.keys = QStringList{QStringLiteral("仕上表部位ｺｰﾄﾞ"), QStringLiteral("仕上表仕上ｺｰﾄﾞ"), QStringLiteral("枝番")};
        u.columns = sets;
        // Each group holds at least one line. Without flagged lines there are no groups and the
        // print copy is not touched.
        platform::db::updateByKeys(project_, u, rows);
    }
}

std::optional<Refusal> Editor::save()
{
    SavePlan p;
    // Errors from the reads in plan() are caught along with those of the commit. In both cases the
    // grid, the buffer and the edit flag are as before, and the user can try again.
    try {
        if (auto r = plan(p))
            return r;
        // Nothing to write is a success: the history and the flags stay and after_ is not told.
        if (p.empty())
            return std::nullopt;
        commit(p);
    } catch (const platform::Error& e) {
        return Refusal{e.description(), mb::Critical};
    }
    // The saved rows replace the grid only after the commit has come back. They are without the
    // rows that went to other nodes, so rowCnt_ is set from their number.
    rows_ = std::move(p.rows);
    buffer_ = std::move(p.buffer);
    rowCnt_ = int(rows_.size());
    groupSum();
    // With the flag down, leaveChk() and the next plan() return at once until a row is edited
    // again.
    editFlg1 = 0;
    // The history starts again from the saved rows. An older state would hold rows and marks that
    // no longer fit what the database contains.
    history_.clear();
    gen_ = 0;
    history_.push_back(rows_);
    if (after_)
        after_->committed();
    return std::nullopt;
}

} // namespace summaries::cost_item_editor

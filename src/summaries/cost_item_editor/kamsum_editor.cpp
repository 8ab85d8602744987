/*
 * Holds the editing state of one cost-item node at a time: it checks that the data may be opened,
 * walks the 科目鑑 tree, loads a node's rows from 科目別集計 and applies cell edits in memory. init()
 * comes first, as it reads the options that decide at which tree level 科目 stands; click() then
 * moves through the tree, takes the node's lock and calls load() for a detail node. Edits go
 * through setCell() or pick(), which mark the rows, recompute the group sums and add an undo
 * generation. key_ names the current node for the locking, the tree queries and the load.
 */
#include "summaries/cost_item_editor/kamsum_editor_p.h"

namespace summaries::cost_item_editor {

namespace {

// A number as the grid shows it: no trailing zeros, empty for null.
QString gridNumber(const Value& v)
{
    if (v.isNull() || v.isEmpty())
        return {};
    bool ok = false;
    const double d = v.toDisplayText().toDouble(&ok);
    if (!ok)
        return v.toDisplayText();
    QString t = QString::number(d, 'f', 4);
    // The fixed four decimals guarantee a point, so only zeros of the fraction are cut: 1200.5
    // goes from "1200.5000" to "1200.5", and 100 from "100.0000" through "100." to "100".
    while (t.endsWith(u'0'))
        t.chop(1);
    if (t.endsWith(u'.'))
        t.chop(1);
    return t;
}

} // namespace

QString txt(const Value& v) { return v.isNull() || v.isEmpty() ? QString() : v.toDisplayText(); }

QString rtrim(const QString& s)
{
    int n = int(s.size());
    while (n > 0 && s[n - 1].isSpace())
        --n;
    return s.left(n);
}

double numOr0(const QString& s)
{
    bool ok = false;
    const double d = s.trimmed().toDouble(&ok);
    return ok ? d : 0.0;
}

qint64 intOr0(const QString& s)
{
    // Whole numbers only: "12.5" gives 0, not 12.
    bool ok = false;
    const qint64 n = s.trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

bool isSep(const QString& s) { return s.trimmed() == kSep0 || s.trimmed() == kSep1; }

QString detailSyukei(const QString& s)
{
    // The last two characters are the code: " 12" and "012" both give "12", while blank and "00"
    // both mean no 集計 and give an empty string.
    const QString two = kyotu::PadZeroLB(s.trimmed().right(2), 2);
    return s.trimmed().isEmpty() || two == u"00" ? QString() : two;
}

int pickKind(const QString& hyoBui)
{
    const QString t = hyoBui.trimmed();
    return t == u"TAT" ? 2 : t == u"TAF" ? 3 : t == u"MOK" ? 4 : t == u"MOT" ? 5 : 1;
}

bool isFittingKind(int k) { return (k >= 1 && k <= 7) || (k >= 11 && k <= 17) || k == 31 || k == 41; }

QString listCode(const QString& cell)
{
    // Turns the grid's form, as load() lays it out, back into the stored form: "ABC 123" becomes
    // "ABC" and "0000000123". A bare three-character code has no number part and passes unchanged.
    if (cell.size() == 3)
        return cell;
    const QString part = func::SjisLeftB(cell, 3);
    QString rest = func::SjisMidBRest(cell, 5).trimmed();
    rest = rest.size() >= 10 ? rest.right(10) : QString(10 - rest.size(), u'0') + rest;
    return part + rest;
}

QString KamRow::kamoku() const { return func::SjisLeftB((*this)[col::Kamoku], 3); }

QString KamRow::syukei() const
{
    // A blank cell yields three blanks, the form the blank entry of syukeiList_ uses, so the two
    // compare equal.
    const QString s = func::SjisLeftB((*this)[col::Syukei], 3);
    return s.trimmed().isEmpty() ? QStringLiteral("   ") : s;
}

// ------------------------------------------------------------------ open checks

std::optional<Refusal> KamSumOpen_Chk(Connection& c)
{
    // The checks run in order and the first failure decides the message; std::nullopt means the
    // editor may open. A missing option, version or check row, or an empty flag in one, counts as
    // no objection.
    auto refuse = [](const char* text, int icon = mb::Critical) { return Refusal{QString::fromUtf8(text), icon}; };
    // ﾃﾞﾓﾓｰﾄﾞ 1 skips every check below, even the one for an empty 科目別集計.
    if (auto rs = c.query(QStringLiteral("SELECT ﾃﾞﾓﾓｰﾄﾞ FROM オプションＶ２")); !rs->eof())
        if (txt(rs->value(0)).trimmed() == u"1")
            return std::nullopt;
    if (auto rs = c.query(QStringLiteral("SELECT チェック計算フラグ FROM バージョン")); !rs->eof()) {
        const Value v = rs->value(0);
        if (!v.isNull() && !v.isEmpty()) {
            const int flag = int(v.toInt());
            if (flag == 0)
                return refuse("計算処理が実行されていないので､科目別集計編集を開くことができません。");
            if (flag == 10)
                return refuse("計算式チェックなし集計をしたときは、科目別集計編集を開くことはできません。計算処理を実行してください",
                              mb::Exclamation);
            if (flag != 1 && flag != 99)
                return refuse("計算処理が正常終了していないので､科目別集計編集を開くことができません。");
        }
    }
    if (auto rs = c.query(QStringLiteral("SELECT 概要２, 概要科目, 概要部分, 概要ﾀｲﾌﾟ, ﾘｽﾄ, 建具, 仕上, 木材, 部位別集計 FROM 入力編集ﾁｪｯｸ"));
        !rs->eof()) {
        auto flag = [&](int i) { return rs->value(i).isNull() || rs->value(i).isEmpty() ? 0 : int(rs->value(i).toInt()); };
        for (int i = 0; i < 8; ++i)
            if (flag(i) == 1)
                return refuse("計算後にﾃﾞｰﾀ編集している場合､科目別集計編集を開くことができません。");
        if (flag(8) == 1)
            return refuse("部位別集計編集で増減式ｴﾗｰのある場合､科目別集計編集を開くことができません。");
        if (flag(8) == 2)
            return refuse("部位別集計編集後に集計処理を実行していない場合､科目別集計編集を開くことができません。");
    }
    // In SQL a NULL column fails both <> tests, so only a row with a non-blank origin room counts
    // as using it.
    auto usesOrigin = [&](const QString& table) {
        return !c.query(QStringLiteral("SELECT 1 FROM %1 WHERE 元の部屋階 <> '  ' OR 元の部屋部屋ＮＯ <> '    '").arg(table))->eof();
    };
    if (usesOrigin(QStringLiteral("O_仕上拾Ｄ１")))
        return refuse("仕上拾いで｢元の部屋｣を使用している場合､科目別集計編集を開くことができません。");
    if (usesOrigin(QStringLiteral("O_木材拾E1")))
        return refuse("木材拾いで｢元の部屋｣を使用している場合､科目別集計編集を開くことができません。");
    if (c.query(QStringLiteral("SELECT 1 FROM 科目別集計"))->eof())
        return refuse("科目別集計ﾃﾞｰﾀがありません。");
    if (usesOrigin(QStringLiteral("O_仕上拾D1TYPE")))
        return refuse("ﾀｲﾌﾟ仕上拾いで｢元の部屋｣を使用している場合､科目別集計編集を開くことができません。");
    return std::nullopt;
}

// ------------------------------------------------------------------ editor

Editor::Editor(Connection& project, EditorHost& host, EditorSettings settings)
    : project_(project), host_(host), settings_(std::move(settings))
{
    // key_ is indexed by tree level, 1 to 6, and "000" at a level means the node does not reach
    // that deep.
    for (auto& k : key_)
        k = QStringLiteral("000");
}

void Editor::probe(const char* name)
{
    if (probe_)
        probe_->step(name);
}

// 集計 stands one level below 科目, so callers derive its level as this value plus one. The captions
// agree: for type 6 科 目 is the fourth, for type 5 the third.
int Editor::kamokuLevel() const { return kamSumType_ == 5 ? 3 : kamSumType_ == 6 ? 4 : 2; }

QStringList Editor::captions() const
{
    switch (kamSumType_) {
    case 3: return {"種 目", "科 目", "集 計", " 内 外 仕上区分", ""};
    case 4: return {"種 目", "科 目", "集 計", "内 外", "仕上区分"};
    case 5: return {"種 目", " 内 外 仕上区分", "科 目", "集 計", ""};
    case 6: return {"種 目", "内 外", "仕上区分", "科 目", "集 計"};
    default: return {"種 目", "科 目", "集 計", "", ""};
    }
}

void Editor::init()
{
    // Options are read first because kamokuLevel() depends on kamSumType_, and loadLists() below
    // builds its query from that level. A missing option row leaves the members at their earlier
    // values.
    if (auto rs = project_.query(QStringLiteral("SELECT 部位名称指示, 工事科目コード, 建具付属材規格指示, 木材規格指示 FROM オプションＶ２"));
        !rs->eof()) {
        buiNameSiji_ = int(intOr0(txt(rs->value(0))));
        kojiKamokuCd_ = func::SjisLeftB(txt(rs->value(1)), 3);
        tateguKikakuSiji_ = int(intOr0(txt(rs->value(2))));
        mokuzaiKikakuSiji_ = int(intOr0(txt(rs->value(3))));
    }
    if (auto rs = project_.query(QStringLiteral("SELECT V4_Opt_科目別集計ﾀｲﾌﾟ, V4_Opt_仕上区分既定値_内部, V4_Opt_仕上区分既定値_外部, "
                                                "V4_Opt_仕上区分既定値_雑 FROM オプションＶ４"));
        !rs->eof()) {
        kamSumType_ = int(intOr0(txt(rs->value(0))));
        defaultClasses_ = intOr0(txt(rs->value(1))) != 0 || intOr0(txt(rs->value(2))) != 0 || intOr0(txt(rs->value(3))) != 0;
    }
    sKbnList_.clear();
    for (auto rs = project_.query(QStringLiteral("SELECT 仕上区分ｺｰﾄﾞ FROM O_概要２ ORDER BY 仕上区分ｺｰﾄﾞ")); !rs->eof(); rs->moveNext())
        sKbnList_.push_back(int(intOr0(txt(rs->value(0)))));
    // The tree is rebuilt only while no other login holds a node: a rebuild
    // empties every ＬＯＧＩＮ.
    bool free = true;
    for (auto rs = project_.query(QStringLiteral("SELECT ＬＯＧＩＮ FROM 科目鑑 WHERE ＬＯＧＩＮ IS NOT NULL AND LTRIM(RTRIM(ＬＯＧＩＮ)) <> ''"));
         !rs->eof(); rs->moveNext())
        if (txt(rs->value(0)).trimmed() != settings_.login) {
            free = false;
            holder_ = txt(rs->value(0)).trimmed();
            break;
        }
    if (free)
        host_.rebuildTree(project_);
    loadLists();
    editFlg0 = editFlg1 = saimokuChgFlg = 0;
    flgClear(true);
    for (auto& k : key_)
        k = QStringLiteral("000");
    editMode_ = true;
    detail_ = false;
    rows_.clear();
    rowCnt_ = 0;
    // The marker is the first level 1 node in display order. It is read after the possible
    // rebuild, so that it names a node of the current tree; lastEditor() uses it to carry the
    // edited state from one login to the next.
    markerCode_.clear();
    if (auto rs = project_.query(QStringLiteral("SELECT 集計ｺｰﾄﾞ1 FROM 科目鑑 WHERE 階層ｺｰﾄﾞ = 1 ORDER BY 階層別出力順, 出力順"));
        !rs->eof())
        markerCode_ = txt(rs->value(0));
}

void Editor::loadLists()
{
    kamokuList_.clear();
    syukeiList_.clear();
    pairs_.clear();
    syukeiList_.push_back({QStringLiteral("   "), QStringLiteral("   "), QStringLiteral("   "), QString()});
    const int kl = kamokuLevel();
    const QString kc = QStringLiteral("集計ｺｰﾄﾞ%1").arg(kl), sc = QStringLiteral("集計ｺｰﾄﾞ%1").arg(kl + 1);
    QString where;
    Params params;
    // Levels between 種目 and 科目 are pinned to the current node; with 科目 at level 2 the loop adds
    // nothing and the lists cover the whole tree.
    for (int l = 2; l < kl; ++l) {
        where += QStringLiteral(" AND 集計ｺｰﾄﾞ%1 = ?").arg(l);
        params.push_back(Value(key_[size_t(l)]));
    }
    auto rs = project_.query(QStringLiteral("SELECT 階層ｺｰﾄﾞ, 集計ｺｰﾄﾞ1, %1, %2, 集計名称 FROM 科目鑑 WHERE 階層ｺｰﾄﾞ IN (?, ?)%3 "
                                            "ORDER BY 出力順")
                                 .arg(kc, sc, where),
                             [&] {
                                 Params p{Value(kl), Value(kl + 1)};
                                 p.insert(p.end(), params.begin(), params.end());
                                 return p;
                             }());
    for (; !rs->eof(); rs->moveNext()) {
        const int level = int(rs->value(0).toInt());
        const QString syu = txt(rs->value(1)).mid(1, 2), kam = txt(rs->value(2)), s = txt(rs->value(3));
        const QString name = txt(rs->value(4)).trimmed();
        // Stored codes have three digits, the display form is a blank and the last two: "012"
        // becomes " 12", and "000" becomes three blanks.
        const QString dsp = s == u"000" || s.trimmed().isEmpty() ? QStringLiteral("   ") : QStringLiteral(" ") + s.mid(1, 2);
        if (level == kl) {
            kamokuList_.push_back({syu, kam, name});
            pairs_.push_back({syu, kam, QStringLiteral("   ")});
        } else {
            syukeiList_.push_back({syu, kam, dsp, name});
            // A 科目 first enters pairs_ with a blank 集計, and its first child replaces that entry
            // instead of adding one. A 科目 with 集計 01 and 02 ends as two pairs; one without
            // children keeps its blank pair. This relies on 出力順 listing the children right behind
            // their parent.
            if (!pairs_.empty() && pairs_.back().syumoku == syu && pairs_.back().kamoku == kam &&
                pairs_.back().dspCd == u"   ")
                pairs_.back().dspCd = dsp;
            else
                pairs_.push_back({syu, kam, dsp});
        }
    }
}

void Editor::flgClear(bool all)
{
    if (all) {
        project_.execute(QStringLiteral("UPDATE O_仕上ﾘｽﾄB1 SET 科目別集計編集ﾌﾗｸﾞ = ' '"));
        project_.execute(QStringLiteral("UPDATE 細目 SET 更新 = 1"));
        return;
    }
    const QString s2 = syukeiDsp_.trimmed().isEmpty() ? QStringLiteral("  ") : syukeiDsp_;
    project_.execute(QStringLiteral("UPDATE O_仕上ﾘｽﾄB1 SET 科目別集計編集ﾌﾗｸﾞ = ' ' WHERE 振替科目 = ? AND 集計ｺｰﾄﾞ = ?"),
                     {Value(kamoku_), Value(s2)});
    // The two tables are matched on different forms of the same 集計: " 12" goes to O_仕上ﾘｽﾄB1 as it
    // stands and to 細目 as "12".
    project_.execute(QStringLiteral("UPDATE 細目 SET 更新 = 1 WHERE 科目 = ? AND 集計 = ?"),
                     {Value(pad3(kamoku_)), Value(detailSyukei(syukeiDsp_))});
}

int Editor::comboFill(int p, std::vector<NodeItem>& items)
{
    items.clear();
    // Finds the children of the node that key_ describes down to level p. They need not lie at p +
    // 1: the result is ordered by level, so the first row gives the nearest level in use, and that
    // level is returned.
    QString where = QStringLiteral("階層ｺｰﾄﾞ > ?");
    Params params{Value(p)};
    for (int l = 1; l <= p; ++l) {
        where += QStringLiteral(" AND 集計ｺｰﾄﾞ%1 = ?").arg(l);
        params.push_back(Value(key_[size_t(l)]));
    }
    auto rs = project_.query(
        QStringLiteral("SELECT 階層ｺｰﾄﾞ, 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 集計ｺｰﾄﾞ4, 集計ｺｰﾄﾞ5, 集計ｺｰﾄﾞ6, 集計名称 FROM 科目鑑 "
                       "WHERE %1 ORDER BY 階層ｺｰﾄﾞ, 階層別出力順")
            .arg(where),
        params);
    if (rs->eof())
        return 0;
    const int r = int(rs->value(0).toInt());
    for (; !rs->eof(); rs->moveNext()) {
        if (int(rs->value(0).toInt()) != r) {
            // Rows of level r are over here. A deeper row with "000" at level r belongs to a
            // branch that leaves this level out, so a nameless "000" entry is added through which
            // it can be reached.
            if (txt(rs->value(r)) == u"000")
                items.push_back({QString(), QStringLiteral("000")});
            break;
        }
        items.push_back({txt(rs->value(7)), txt(rs->value(r))});
    }
    return r;
}

bool Editor::kamokuLockChk(const QString& syumoku, const QString& kamoku)
{
    // The lock covers a whole 科目, not just one node: a foreign login on any node with the same 種目
    // and 科目 refuses them all. Entries of this login are passed over, and holder_ is set only on a
    // refusal.
    auto rs = project_.query(QStringLiteral("SELECT ＬＯＧＩＮ FROM 科目鑑 WHERE ＬＯＧＩＮ IS NOT NULL AND LTRIM(RTRIM(ＬＯＧＩＮ)) <> '' "
                                            "AND 集計ｺｰﾄﾞ1 = ? AND 集計ｺｰﾄﾞ%1 = ?")
                                 .arg(kamokuLevel()),
                             {Value(pad3(syumoku)), Value(pad3(kamoku))});
    for (; !rs->eof(); rs->moveNext()) {
        const QString who = txt(rs->value(0)).trimmed();
        if (who != settings_.login) {
            holder_ = who;
            return false;
        }
    }
    return true;
}

void Editor::releaseNodes()
{
    // Only nodes with 明細区分 = 1 are freed, which is also the only kind takeNode() marks. The
    // release goes by login, not by key_, so it works before or after key_ changes.
    project_.execute(QStringLiteral("UPDATE 科目鑑 SET ＬＯＧＩＮ = '' WHERE 明細区分 = 1 AND ＬＯＧＩＮ = ?"), {Value(settings_.login)});
}

void Editor::takeNode(int level)
{
    // One conditional update: the node becomes this login's only where it is
    // free or already this login's, so two logins cannot both take it.
    Params p{Value(settings_.login), Value(level)};
    for (int l = 1; l <= 6; ++l)
        p.push_back(Value(key_[size_t(l)]));
    p.push_back(Value(settings_.login));
    const int n = project_.execute(QStringLiteral("UPDATE 科目鑑 SET ＬＯＧＩＮ = ? WHERE 明細区分 = 1 AND 階層ｺｰﾄﾞ = ? AND 集計ｺｰﾄﾞ1 = ? "
                                                  "AND 集計ｺｰﾄﾞ2 = ? AND 集計ｺｰﾄﾞ3 = ? AND 集計ｺｰﾄﾞ4 = ? AND 集計ｺｰﾄﾞ5 = ? "
                                                  "AND 集計ｺｰﾄﾞ6 = ? AND (ＬＯＧＩＮ IS NULL OR LTRIM(RTRIM(ＬＯＧＩＮ)) = '' OR ＬＯＧＩＮ = ?)"),
                                   p);
    // Zero rows is normal for a branch node, as the update asks for 明細区分 = 1. For a detail node it
    // means the node was no longer free, for instance taken since the check in click(). Editing is
    // switched off, and kamokuLockChk() is called for the holder_ it records, not for its result.
    // click() must therefore set detail_ first.
    if (n == 0 && detail_) {
        editMode_ = false;
        kamokuLockChk(syumoku_, kamoku_);
    }
}

int Editor::click(int level, const QString& code, std::vector<NodeItem>& items)
{
    items.clear();
    if (editMode_)
        releaseNodes();
    key_[size_t(level)] = code;
    // Levels below the clicked one are cleared, since codes left from an earlier, deeper node
    // would make key_ name a node under the wrong parent.
    for (int l = level + 1; l <= 6; ++l)
        key_[size_t(l)] = QStringLiteral("000");
    const int kl = kamokuLevel();
    syumoku_ = key_[1].mid(1, 2);
    kamoku_ = key_[size_t(kl)];
    const QString s = key_[size_t(kl + 1)];
    syukeiDsp_ = s == u"000" ? QStringLiteral("   ") : QStringLiteral(" ") + s.mid(1, 2);
    editMode_ = kamokuLockChk(syumoku_, kamoku_);
    Params p{Value(level)};
    for (int l = 1; l <= 6; ++l)
        p.push_back(Value(key_[size_t(l)]));
    auto rs = project_.query(QStringLiteral("SELECT 明細区分 FROM 科目鑑 WHERE 階層ｺｰﾄﾞ = ? AND 集計ｺｰﾄﾞ1 = ? AND 集計ｺｰﾄﾞ2 = ? "
                                            "AND 集計ｺｰﾄﾞ3 = ? AND 集計ｺｰﾄﾞ4 = ? AND 集計ｺｰﾄﾞ5 = ? AND 集計ｺｰﾄﾞ6 = ?"),
                             p);
    // 1 is a detail node with rows, 0 a branch whose children are listed for the caller. A node
    // missing from the tree is read as 0.
    const int meisai = rs->eof() ? 0 : int(intOr0(txt(rs->value(0))));
    detail_ = meisai == 1;
    if (editMode_)
        takeNode(level);
    if (!detail_)
        return meisai == 0 ? comboFill(level, items) : 0;
    // For these types the lists are filtered by the levels between 種目 and 科目, so they change with
    // key_ and must be refreshed before load() looks up its 科目 and 集計 names.
    if (kamSumType_ == 5 || kamSumType_ == 6)
        loadLists();
    load();
    return 0;
}

QString Editor::kamokuText(const QString& code) const
{
    if (code == u"000")
        return {};
    for (const KamokuEntry& e : kamokuList_)
        if (e.kamoku == code)
            return e.kamoku + u':' + e.name;
    return code;
}

QString Editor::syukeiText(const QString& dsp) const
{
    if (dsp.trimmed().isEmpty())
        return {};
    // The same 集計 code can carry different names under different 科目, so the entry under the
    // current one is preferred, and another 科目's name is only the fallback before the bare code.
    for (const SyukeiEntry& e : syukeiList_)
        if (e.dspCd == dsp && e.kamoku == kamoku_)
            return e.dspCd + u':' + e.name;
    for (const SyukeiEntry& e : syukeiList_)
        if (e.dspCd == dsp)
            return e.dspCd + u':' + e.name;
    return dsp;
}

void Editor::load()
{
    flgClear(false);
    rows_.clear();
    rowCnt_ = 0;
    Params key;
    for (int l = 1; l <= 6; ++l)
        key.push_back(Value(key_[size_t(l)]));
    // Rows with 結合フラグ 2 are left out, while NULL counts as 0 and stays in; a plain <> 2 would drop
    // the NULL rows as well.
    const QString node = QStringLiteral("集計ｺｰﾄﾞ1 = ? AND 集計ｺｰﾄﾞ2 = ? AND 集計ｺｰﾄﾞ3 = ? AND 集計ｺｰﾄﾞ4 = ? AND 集計ｺｰﾄﾞ5 = ? "
                                        "AND 集計ｺｰﾄﾞ6 = ? AND COALESCE(結合フラグ, 0) <> 2");
    auto rs = project_.query(
        QStringLiteral("SELECT 内外区分ｺｰﾄﾞ集計用, 仕上区分ｺｰﾄﾞ集計用, 細目, 仕上ﾘｽﾄｺｰﾄﾞ, 場所名称, 建具記号, 部位名称, 仕上名称, "
                       "規格名称, 変換後数量, 変換後数量２, 単位名称, 種目ｺｰﾄﾞ, 科目ｺｰﾄﾞ, 集計ｺｰﾄﾞ, 単価, 備考, 内外区分ｺｰﾄﾞ, "
                       "仕上区分ｺｰﾄﾞ, 場所ｺｰﾄﾞ, 部位ｺｰﾄﾞ, 材料ｺｰﾄﾞ, 規格ｺｰﾄﾞ, 単位ｺｰﾄﾞ, データ種別コード, 細目建具木材, "
                       "細目枝番, 細目規格出力順, 建具寸法前, 建具寸法後, 数量, 変換係数, 数量２, 変換係数２, 改行数, "
                       "移動ﾃﾞｰﾀﾌﾗｸﾞ, 仕上表部位ｺｰﾄﾞ, 仕上表仕上ｺｰﾄﾞ, 仕上表枝番, リンクキー１, リンクキー２, タイプ区分, "
                       "合成フラグ, 結合フラグ, 大部位ｺｰﾄﾞ, 大部位名称 FROM 科目別集計 WHERE %1 ORDER BY 出力順")
            .arg(node),
        key);
    const QString kamText = kamokuText(kamoku_), syuText = syukeiText(syukeiDsp_);
    // Read whole before it is shown: a node that fails to read shows no rows.
    std::vector<KamRow> loaded;
    for (; !rs->eof(); rs->moveNext()) {
        auto v = [&](int i) { return rs->text(i); };
        KamRow r;
        const QString naigaiSum = v(0).trimmed(), kind = v(24).trimmed();
        const int k = int(intOr0(kind));
        // A row with 細目規格出力順 blank or 0 is a main row. The others are its spec lines, for which
        // the name, quantity and node cells filled in the block below stay empty.
        const bool main = v(27).trimmed().isEmpty() || v(27).trimmed() == u"0";
        r[col::Naigai] = naigaiSum == u"1" ? QStringLiteral("外") : naigaiSum == u"2" ? QStringLiteral("内") : QString();
        r[col::Kubun] = host_.className(pad3(v(1)));
        r[col::Syumoku] = v(12);
        r[col::Tanka] = gridNumber(rs->value(15));
        r[col::Biko] = rtrim(v(16));
        r[col::NaigaiCd] = v(17);
        r[col::SKbnCd] = v(18);
        r[col::NaigaiSum] = v(0);
        r[col::SKbnSum] = v(1);
        r[col::BashoCd] = v(19);
        r[col::BuiCd] = v(20);
        r[col::ZairyoCd] = v(21);
        r[col::KikakuCd] = v(22);
        r[col::TaniCd] = v(23);
        r[col::Kind] = kind;
        r[col::Kikaku] = rtrim(v(8));
        if (main) {
            r[col::Saimoku] = v(2);
            const QString lc = v(3);
            if (lc.size() == 3)
                r[col::ListCode] = lc;
            else {
                // Makes the grid form from the stored code: "ABC0000000123" becomes "ABC 123", or
                // with siageCodeNum "ABC" and the number right-aligned in 11 places. listCode()
                // reverses it.
                QString rest = func::SjisMidBRest(lc, 4);
                while (rest.startsWith(u'0'))
                    rest.remove(0, 1);
                rest = rest.trimmed();
                r[col::ListCode] = func::SjisLeftB(lc, 3) +
                                   (settings_.siageCodeNum ? kyotu::PadSpaceLB(rest, 11) : QStringLiteral(" ") + rest);
            }
            r[col::Basho] = rtrim(v(4));
            // Fittings show their 建具記号. The other listed kinds show the 部位 name only if the option
            // asks for it or the row's 科目 code sorts, as text, above kojiKamokuCd_; otherwise the
            // cell stays empty.
            if (isFittingKind(k))
                r[col::BuiTategu] = rtrim(v(5));
            else if ((k == 0 || k == 8 || k == 9 || k == 10 || k == 18 || k == 19) &&
                     (buiNameSiji_ == 1 || v(13) > kojiKamokuCd_))
                r[col::BuiTategu] = rtrim(v(6));
            r[col::Siage] = rtrim(v(7));
            // Fitting and timber rows show their dimensions after the specification.
            const QString link = host_.unitLink(v(23).trimmed());
            const bool dimensioned =
                (k == 1 && (tateguKikakuSiji_ == 0 || tateguKikakuSiji_ == 1)) ||
                (((k >= 2 && k <= 7) || k == 31) && link == u"0" && (tateguKikakuSiji_ == 0 || tateguKikakuSiji_ == 2)) ||
                (k == 8 && link == u"0" && (mokuzaiKikakuSiji_ == 0 || mokuzaiKikakuSiji_ == 1)) ||
                (k == 9 && (v(23).trimmed() == u"4" || v(23).trimmed() == u"5") &&
                 (mokuzaiKikakuSiji_ == 0 || mokuzaiKikakuSiji_ == 2));
            if (dimensioned) {
                // The specification is held to exactly 32 bytes, so the dimension starts at byte
                // 33. Kind 1 without a specification shows the dimension alone, unpadded.
                const QString cut = func::SjisCutB(v(8), 32);
                r[col::Kikaku] = k == 1 && cut.trimmed().isEmpty() ? rtrim(v(28))
                                                                     : kyotu::PadSpaceRB(cut, 32) + rtrim(v(28));
            }
            r[col::Qty1] = gridNumber(rs->value(9));
            r[col::Qty2] = gridNumber(rs->value(10));
            r[col::Tani] = v(11).trimmed();
            r[col::Kamoku] = kamText;
            r[col::Syukei] = syuText;
        }
        // The values as loaded, by which the save finds the row's sources.
        const int orgFrom[] = {12, 13, 14, 19, 4, 6, 21, 7, 22, 8, 5, 2, 25, 26, 27, 23, 15, 16};
        // Position i in orgFrom fills the i-th cell from OrgSyumoku on. Position 16 is 単価, kept in
        // the same grid form as the visible price so that the two compare equal while unchanged.
        for (int i = 0; i < 18; ++i)
            r[col::OrgSyumoku + i] = i == 16 ? gridNumber(rs->value(orgFrom[i])) : v(orgFrom[i]);
        r[col::TatSunMae] = v(28);
        r[col::TatSunAto] = v(29);
        r[col::Suryo1] = gridNumber(rs->value(30));
        r[col::Keisu1] = gridNumber(rs->value(31));
        r[col::Suryo2] = gridNumber(rs->value(32));
        r[col::Keisu2] = gridNumber(rs->value(33));
        r[col::SaiTatMok] = v(25);
        r[col::SaiEda] = v(26).trimmed().isEmpty() ? QStringLiteral("0") : v(26).trimmed();
        r[col::SpecOrder] = main ? QStringLiteral("0") : v(27).trimmed();
        r[col::Kaigyo] = v(34);
        r[col::EditSaimoku] = v(2);
        r[col::MoveSel] = v(35) == u"1" ? QStringLiteral("1") : QString();
        r[col::Upd] = v(35) == u"1" ? QStringLiteral("3") : QString();
        r[col::HyoBui] = v(36);
        r[col::HyoSiage] = v(37);
        r[col::HyoEda] = v(38).isEmpty() ? QStringLiteral("0") : v(38);
        r[col::Key1] = v(39).isEmpty() ? QStringLiteral("0") : v(39);
        r[col::Key2] = v(40).isEmpty() ? QStringLiteral("0") : v(40);
        r[col::TypeKbn] = v(41);
        r[col::Gosei] = v(42);
        r[col::Ketsugo] = v(43);
        r[col::DaiBuiCd] = v(44);
        r[col::DaiBuiName] = v(45);
        loaded.push_back(std::move(r));
    }
    rows_ = std::move(loaded);
    rowCnt_ = int(rows_.size());
    groupSum();
    moveInFlg_ = 0;
    saimokuChgFlg = 0;
    editFlg1 = 0;
    history_.clear();
    gen_ = 0;
    history_.push_back(rows_);
}

bool Editor::startsGroup(int row) const
{
    return row >= 1 && row <= int(starts_.size()) && starts_[size_t(row - 1)];
}

void Editor::groupSum()
{
    // Scanning the main rows from the top: a main row starts a group when its
    // 細目, 内外 or 仕上区分 summary code differs from the previous main
    // row's, or the previous one's 細目 is reserved.
    starts_.assign(rows_.size(), false);
    std::vector<std::pair<QString, QString>> sums(rows_.size());
    const KamRow* prev = nullptr;
    for (size_t i = 0; i < rows_.size(); ++i) {
        const KamRow& r = std::as_const(rows_[i]);
        if (!r.isMain())
            continue;
        starts_[i] = !prev || isSep((*prev)[col::Saimoku]) || r[col::Saimoku].trimmed() != (*prev)[col::Saimoku].trimmed() ||
                     r[col::NaigaiSum] != (*prev)[col::NaigaiSum] || r[col::SKbnSum] != (*prev)[col::SKbnSum];
        prev = &r;
    }
    // A group of more than one main row shows its sums on its last row.
    int first = -1, mains = 0;
    double s1 = 0, s2 = 0;
    auto close = [&](int endRow) {
        // The sums land on endRow, which can be a spec line. Main rows of 2 and 3.5 followed by
        // one spec line give 5.5 on that line; a group of one main row gets no sum. The test on
        // first covers the call made when the very first group opens.
        if (first >= 0 && mains > 1 && !isSep(std::as_const(rows_[size_t(first)])[col::Saimoku]))
            sums[size_t(endRow)] = {gridNumber(Value(s1)), gridNumber(Value(s2))};
    };
    for (int i = 0; i < int(rows_.size()); ++i) {
        const KamRow& r = std::as_const(rows_[size_t(i)]);
        if (!r.isMain())
            continue;
        if (starts_[size_t(i)]) {
            close(i - 1);
            first = i;
            mains = 0;
            s1 = s2 = 0;
        }
        ++mains;
        s1 += numOr0(r[col::Qty1]);
        s2 += numOr0(r[col::Qty2]);
    }
    if (!rows_.empty())
        close(int(rows_.size()) - 1);
    // Only the rows whose sums change are written (a write unshares the row).
    for (size_t i = 0; i < rows_.size(); ++i) {
        const KamRow& r = std::as_const(rows_[i]);
        if (r[col::Sum1] != sums[i].first || r[col::Sum2] != sums[i].second) {
            rows_[i][col::Sum1] = sums[i].first;
            rows_[i][col::Sum2] = sums[i].second;
        }
    }
}

bool Editor::editable(int row, int column) const
{
    if (!editMode_ || row < 1 || row > int(rows_.size()))
        return false;
    const KamRow& r = rows_[size_t(row - 1)];
    if (!r.isMain())
        return column == col::Kikaku;
    static const int open[] = {3, 5, 6, 7, 8, 11, 13, 15, 16, 17, 18};
    if (std::find(std::begin(open), std::end(open), column) == std::end(open))
        return false;
    const int k = int(intOr0(r[col::Kind]));
    if ((column == col::Kamoku || column == col::Syukei) && k != 0 && k != 10)
        return false; // fitting and timber rows cannot move to another node
    return true;
}

QString Editor::rowChanged(int row, int column)
{
    KamRow& r = rows_[size_t(row - 1)];
    // The change level: "1" a name, price or remark written back to the
    // source, "2" the detail code, "3" anything else; a smaller level is
    // stronger and is kept.
    const int k = int(intOr0(r[col::Kind]));
    const bool finish = k == 0 || k == 10, fitting = isFittingKind(k);
    QString level = QStringLiteral("3");
    if (column == col::Saimoku) {
        level = QStringLiteral("2");
        saimokuChgFlg = 1;
    } else if ((column == 5 || column == 7 || column == 8 || column == 15 || column == 16 || column == 17 || column == 18) &&
               (finish || (fitting && column == 7)))
        level = QStringLiteral("1");
    // Levels are single digits, so the text comparison orders them: a "3" followed by "1" becomes
    // "1", and a later "3" leaves it.
    auto store = [&](KamRow& x) {
        if (x[col::Upd].trimmed().isEmpty() || x[col::Upd] > level)
            x[col::Upd] = level;
    };
    store(r);
    if (finish) {
        // An edit on a main row marks the spec lines under it; an edit on a spec line first walks
        // up to and including its main row. The whole block thus carries the level, which for
        // other kinds stays on the one row.
        int i = row - 1;
        while (i > 0 && !rows_[size_t(i)].isMain())
            store(rows_[size_t(--i)]);
        for (size_t j = size_t(row); j < rows_.size() && !rows_[j].isMain(); ++j)
            store(rows_[j]);
    }
    if ((finish || fitting) && (column == 5 || column == 6 || column == 7 || column == 8 || column == 11 || column == 13 ||
                                column == 15 || column == 16 || column == 17 || column == 18))
        r[col::Upd2] = QStringLiteral("1");
    editFlg0 = editFlg1 = 1;
    return level;
}

std::optional<Refusal> Editor::setCell(int row, int column, const QString& typed)
{
    // Checks come before the first write in each branch that can refuse, so a Refusal leaves the
    // row, the flags and the history as they were.
    if (!editable(row, column))
        return Refusal{QStringLiteral("このｾﾙは編集できません。"), mb::Exclamation};
    KamRow& r = rows_[size_t(row - 1)];
    QString text = typed;
    switch (column) {
    case col::Saimoku: {
        const QString t = platform::textfold::toHalfWidth(text).trimmed();
        for (QChar ch : t)
            if (!ch.isDigit())
                return Refusal{QStringLiteral("細目ｺｰﾄﾞは数字で入力して下さい。"), mb::Exclamation, {}, row, column};
        if (t.size() > 5)
            return Refusal{QStringLiteral("細目ｺｰﾄﾞは５桁までです。"), mb::Exclamation, {}, row, column};
        text = t;
        // The detail code reaches every row of the row's group (its spec lines).
        for (size_t i = size_t(row - 1); i < rows_.size(); ++i) {
            if (i > size_t(row - 1) && rows_[i].isMain())
                break;
            rows_[i][col::EditSaimoku] = kyotu::PadSpaceLB(t, 5);
        }
        break;
    }
    case col::Basho:
        // The typed name no longer vouches for the old code, so the code is blanked; pick() puts
        // in the right one afterwards.
        text = func::SjisCutB(text, 24);
        r[col::BashoCd] = QStringLiteral("   ");
        break;
    case col::BuiTategu: text = func::SjisCutB(text, isFittingKind(int(intOr0(r[col::Kind]))) ? 8 : 24); break;
    case col::Siage:
    case col::Kikaku: {
        text = func::SjisCutB(kyotu::DelCrLf(text), 64);
        // A typed name longer than one line: its first line filled to the
        // line width, cut before a character that would straddle it (a
        // picked name comes laid out already).
        const int w = settings_.nameLineWidth;
        // With a width of 20, one half-width letter and ten full-width characters make 21 bytes.
        // The tenth full-width character would occupy bytes 20 and 21, so the first line ends at
        // 19 bytes and is padded to 20.
        if (!picking_ && kyotu::SjisLenB(text) > w) {
            QString left, right;
            func::SjisSplitB(text, w, left, right);
            text = func::SjisCutB(kyotu::PadSpaceRB(left, w) + right, 64);
        }
        r[column == col::Siage ? col::ZairyoCd : col::KikakuCd] = QStringLiteral("      ");
        break;
    }
    case col::Qty2:
    case col::Tanka: {
        const QString t = platform::textfold::toHalfWidth(text).trimmed();
        bool ok = t.isEmpty();
        if (!ok)
            t.toDouble(&ok);
        if (!ok)
            return Refusal{QStringLiteral("数値を入力して下さい。"), mb::Exclamation, {}, row, column};
        text = t;
        break;
    }
    case col::Tani: {
        const QString code = host_.unitCode(text.trimmed());
        if (!code.isEmpty())
            r[col::TaniCd] = code;
        break;
    }
    case col::Kamoku: {
        const QString code = func::SjisLeftB(platform::textfold::toHalfWidth(text), 3);
        for (const KamokuEntry& e : kamokuList_)
            if (e.kamoku == code) {
                r[col::Syumoku] = e.syumoku;
                text = e.kamoku + u':' + e.name;
                break;
            }
        break;
    }
    case col::Syukei: {
        QString t = platform::textfold::toHalfWidth(text);
        // Brings short input into the form of dspCd: "5" becomes " 05", while text that already
        // starts with a blank is left alone.
        if (!t.trimmed().isEmpty() && !t.startsWith(u' ') && t.trimmed().size() <= 2)
            t = QStringLiteral(" ") + kyotu::PadZeroLB(t.trimmed(), 2);
        const QString code = func::SjisLeftB(t, 3);
        // The name is looked up under the row's own 科目, which may already differ from the node's
        // after an edit of that cell.
        const QString kam = r.kamoku();
        text = t;
        for (const SyukeiEntry& e : syukeiList_)
            if (e.dspCd == code && e.kamoku == kam && !code.trimmed().isEmpty()) {
                text = e.dspCd + u':' + e.name;
                break;
            }
        break;
    }
    case col::Biko: text = func::SjisCutB(text, 20); break;
    default: break;
    }
    r[column] = text;
    const QString level = rowChanged(row, column);
    auto store = [&](KamRow& x) {
        if (x[col::Upd].trimmed().isEmpty() || x[col::Upd] > level)
            x[col::Upd] = level;
    };
    // 科目 and 集計 reach every row of the same source.
    if (column == col::Kamoku || column == col::Syukei) {
        static const int same[] = {4, 32, 33, 35, 36, 37, 38, 39, 62, 63, 64, 65, 66};
        const KamRow& cr = std::as_const(r);
        // Rows equal in all the listed columns come from one source, so they must not end up under
        // different nodes. Only main rows are changed, and the edited row's 種目 goes along with its
        // 科目.
        for (KamRow& o : rows_) {
            const KamRow& co = std::as_const(o);
            if (&o == &r || !co.isMain())
                continue;
            bool eq = true;
            for (int c : same)
                eq = eq && co[c] == cr[c];
            if (eq && co[column] != cr[column]) {
                o[column] = r[column];
                if (column == col::Kamoku)
                    o[col::Syumoku] = r[col::Syumoku];
                store(o);
            }
        }
    }
    editFlg0 = editFlg1 = 1;
    groupSum();
    snapshot();
    return std::nullopt;
}

std::optional<Refusal> Editor::pick(int row, int column, int kind, const QString& code, const QString& name)
{
    const bool fits = (kind == 8 && column == col::Siage) || (kind == 9 && column == col::Kikaku) ||
                      (kind == 10 && column == col::Basho);
    // A pick for a cell it does not fit, or a locked one, writes nothing.
    if (!fits || !editable(row, column))
        return std::nullopt;
    QString text = name;
    if (kind == 10)
        text = kyotu::PadSpaceRB(func::SjisCutB(name, 24), 24);
    else if (kyotu::SjisLenB(name) > 20) {
        // Two 20-byte lines, split at a character boundary.
        QString left, right;
        // If a full-width character straddles byte 20, left is 19 bytes long; it is padded so the
        // second line still starts at byte 21, and the rest is cut to 20.
        func::SjisSplitB(name, 20, left, right);
        text = kyotu::SjisLenB(left) == 20 ? left + right : kyotu::PadSpaceRB(left, 20) + func::SjisCutB(right, 20);
    }
    // picking_ keeps setCell() from wrapping the finished layout again at nameLineWidth.
    picking_ = true;
    auto result = setCell(row, column, text);
    picking_ = false;
    if (result)
        return result;
    // The codes go in only now because setCell() blanks them for any new name.
    KamRow& r = rows_[size_t(row - 1)];
    if (kind == 10)
        r[col::BashoCd] = pad3(code.left(3));
    else
        r[column == col::Siage ? col::ZairyoCd : col::KikakuCd] = pad3(code.left(3)) + pad3(code.mid(3, 3));
    // setCell() has already taken its snapshot, with the codes blank. Replacing that newest
    // generation keeps the pick a single undo step and lets redo() bring the codes back.
    history_.back() = rows_;
    return std::nullopt;
}

void Editor::snapshot()
{
    // An edit after an undo drops the generations ahead of it: at generation 1 of 0 to 3, 2 and 3
    // are cut and the edited rows become the new 2.
    history_.resize(size_t(gen_ + 1));
    history_.push_back(rows_);
    ++gen_;
}

bool Editor::undo()
{
    if (gen_ <= 0)
        return false;
    rows_ = history_[size_t(--gen_)];
    // history_ holds rows but no group starts, so starts_ is rebuilt here.
    groupSum();
    // Generation 0 is the node as loaded or last saved.
    editFlg1 = gen_ > 0 ? 1 : 0;
    return true;
}

bool Editor::redo()
{
    if (gen_ + 1 >= int(history_.size()))
        return false;
    rows_ = history_[size_t(++gen_)];
    groupSum();
    editFlg1 = 1;
    return true;
}

} // namespace summaries::cost_item_editor

#include "summaries/cost_item_editor/kamsum_editor.h"

#include "summaries/cost_item_editor/node_order.h"

#include "common/code_text.h"
#include "common/sjis_text.h"
#include "platform/db/keyed_update.h"
#include "platform/db/transaction.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/textfold.h"
#include "summaries/kamoku_rules.h"
#include "summaries/run_context.h"

#include <QHash>
#include <QSet>
#include <cmath>
#include <cstring>
#include <algorithm>
#include <map>

namespace summaries::cost_item_editor {

using platform::Value;
using platform::db::Params;
namespace mb = platform::mb;

namespace {

const QString kTable = QStringLiteral("科目別集計");
const QString kTree = QStringLiteral("科目鑑");
const QString kSep0 = QStringLiteral("99998");
const QString kSep1 = QStringLiteral("99999");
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

QString txt(const Value& v) { return v.isNull() || v.isEmpty() ? QString() : v.toDisplayText(); }

QString rtrim(const QString& s)
{
    int n = int(s.size());
    while (n > 0 && s[n - 1].isSpace())
        --n;
    return s.left(n);
}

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
    while (t.endsWith(u'0'))
        t.chop(1);
    if (t.endsWith(u'.'))
        t.chop(1);
    return t;
}

double numOr0(const QString& s)
{
    bool ok = false;
    const double d = s.trimmed().toDouble(&ok);
    return ok ? d : 0.0;
}

qint64 intOr0(const QString& s)
{
    bool ok = false;
    const qint64 n = s.trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

using summaries::pad3;

bool isSep(const QString& s) { return s.trimmed() == kSep0 || s.trimmed() == kSep1; }

// The 内外 digit of `細目` from 内外区分ｺｰﾄﾞ集計用.
QString detailNaigai(const QString& n)
{
    const QString t = n.trimmed();
    return t == u"1" ? QStringLiteral("1") : t == u"2" ? QStringLiteral("0") : t == u"3" ? QStringLiteral("2") : QStringLiteral("3");
}

// The two-character 集計 of `細目` from a three-character 集計.
QString detailSyukei(const QString& s)
{
    const QString two = kyotu::PadZeroLB(s.trimmed().right(2), 2);
    return s.trimmed().isEmpty() || two == u"00" ? QString() : two;
}

int pickKind(const QString& hyoBui)
{
    const QString t = hyoBui.trimmed();
    return t == u"TAT" ? 2 : t == u"TAF" ? 3 : t == u"MOK" ? 4 : t == u"MOT" ? 5 : 1;
}

int writtenKind(const QString& k)
{
    const int n = int(intOr0(k));
    if (n == 31)
        return 41;
    return n < 10 ? n + 10 : n;
}

bool isFittingKind(int k) { return (k >= 1 && k <= 7) || (k >= 11 && k <= 17) || k == 31 || k == 41; }

// The Shift-JIS width of a text of ASCII, half-width katakana and
// double-byte characters; -1 when it holds anything else.
int plainBytes(const QString& s)
{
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
    const QString t = kyotu::DelCrLf(s);
    const int n = plainBytes(t);
    if (n >= 0 && n <= bytes)
        return t + QString(bytes - n, u' ');
    return kyotu::PadSpaceRB(func::SjisCutB(t, bytes), bytes);
}

// The finish-list code of a main row from its ﾘｽﾄｺｰﾄﾞ cell.
QString listCode(const QString& cell)
{
    if (cell.size() == 3)
        return cell;
    const QString part = func::SjisLeftB(cell, 3);
    QString rest = func::SjisMidBRest(cell, 5).trimmed();
    rest = rest.size() >= 10 ? rest.right(10) : QString(10 - rest.size(), u'0') + rest;
    return part + rest;
}

} // namespace

QString KamRow::kamoku() const { return func::SjisLeftB((*this)[col::Kamoku], 3); }
QString KamRow::syukei() const
{
    const QString s = func::SjisLeftB((*this)[col::Syukei], 3);
    return s.trimmed().isEmpty() ? QStringLiteral("   ") : s;
}

// ------------------------------------------------------------------ open checks

std::optional<Refusal> KamSumOpen_Chk(Connection& c)
{
    auto refuse = [](const char* text, int icon = mb::Critical) { return Refusal{QString::fromUtf8(text), icon}; };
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
    for (auto& k : key_)
        k = QStringLiteral("000");
}

void Editor::probe(const char* name)
{
    if (probe_)
        probe_->step(name);
}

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
        const QString dsp = s == u"000" || s.trimmed().isEmpty() ? QStringLiteral("   ") : QStringLiteral(" ") + s.mid(1, 2);
        if (level == kl) {
            kamokuList_.push_back({syu, kam, name});
            pairs_.push_back({syu, kam, QStringLiteral("   ")});
        } else {
            syukeiList_.push_back({syu, kam, dsp, name});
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
    project_.execute(QStringLiteral("UPDATE 細目 SET 更新 = 1 WHERE 科目 = ? AND 集計 = ?"),
                     {Value(pad3(kamoku_)), Value(detailSyukei(syukeiDsp_))});
}

int Editor::comboFill(int p, std::vector<NodeItem>& items)
{
    items.clear();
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
    const int meisai = rs->eof() ? 0 : int(intOr0(txt(rs->value(0))));
    detail_ = meisai == 1;
    if (editMode_)
        takeNode(level);
    if (!detail_)
        return meisai == 0 ? comboFill(level, items) : 0;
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
                QString rest = func::SjisMidBRest(lc, 4);
                while (rest.startsWith(u'0'))
                    rest.remove(0, 1);
                rest = rest.trimmed();
                r[col::ListCode] = func::SjisLeftB(lc, 3) +
                                   (settings_.siageCodeNum ? kyotu::PadSpaceLB(rest, 11) : QStringLiteral(" ") + rest);
            }
            r[col::Basho] = rtrim(v(4));
            if (isFittingKind(k))
                r[col::BuiTategu] = rtrim(v(5));
            else if ((k == 0 || k == 8 || k == 9 || k == 10 || k == 18 || k == 19) &&
                     (buiNameSiji_ == 1 || v(13) > kojiKamokuCd_))
                r[col::BuiTategu] = rtrim(v(6));
            r[col::Shiage] = rtrim(v(7));
            // Fitting and timber rows show their dimensions after the specification.
            const QString link = host_.unitLink(v(23).trimmed());
            const bool dimensioned =
                (k == 1 && (tateguKikakuSiji_ == 0 || tateguKikakuSiji_ == 1)) ||
                (((k >= 2 && k <= 7) || k == 31) && link == u"0" && (tateguKikakuSiji_ == 0 || tateguKikakuSiji_ == 2)) ||
                (k == 8 && link == u"0" && (mokuzaiKikakuSiji_ == 0 || mokuzaiKikakuSiji_ == 1)) ||
                (k == 9 && (v(23).trimmed() == u"4" || v(23).trimmed() == u"5") &&
                 (mokuzaiKikakuSiji_ == 0 || mokuzaiKikakuSiji_ == 2));
            if (dimensioned) {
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
        r[col::HyoShiage] = v(37);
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
    auto store = [&](KamRow& x) {
        if (x[col::Upd].trimmed().isEmpty() || x[col::Upd] > level)
            x[col::Upd] = level;
    };
    store(r);
    if (finish) {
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
        text = func::SjisCutB(text, 24);
        r[col::BashoCd] = QStringLiteral("   ");
        break;
    case col::BuiTategu: text = func::SjisCutB(text, isFittingKind(int(intOr0(r[col::Kind]))) ? 8 : 24); break;
    case col::Shiage:
    case col::Kikaku:
        text = func::SjisCutB(kyotu::DelCrLf(text), 64);
        r[column == col::Shiage ? col::ZairyoCd : col::KikakuCd] = QStringLiteral("      ");
        break;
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
        if (!t.trimmed().isEmpty() && !t.startsWith(u' ') && t.trimmed().size() <= 2)
            t = QStringLiteral(" ") + kyotu::PadZeroLB(t.trimmed(), 2);
        const QString code = func::SjisLeftB(t, 3);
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
    const bool fits = (kind == 8 && column == col::Shiage) || (kind == 9 && column == col::Kikaku) ||
                      (kind == 10 && column == col::Basho);
    if (!fits || !editable(row, column))
        return Refusal{QStringLiteral("このｾﾙには設定できません。"), mb::Exclamation};
    QString text = name;
    if (kind == 10)
        text = kyotu::PadSpaceRB(func::SjisCutB(name, 24), 24);
    else if (kyotu::SjisLenB(name) > 20) {
        // Two 20-byte lines, split at a character boundary.
        QString left, right;
        func::SjisSplitB(name, 20, left, right);
        text = kyotu::SjisLenB(left) == 20 ? left + right : kyotu::PadSpaceRB(left, 20) + func::SjisCutB(right, 20);
    }
    auto result = setCell(row, column, text);
    if (result)
        return result;
    KamRow& r = rows_[size_t(row - 1)];
    if (kind == 10)
        r[col::BashoCd] = pad3(code.left(3));
    else
        r[column == col::Shiage ? col::ZairyoCd : col::KikakuCd] = pad3(code.left(3)) + pad3(code.mid(3, 3));
    history_.back() = rows_;
    return std::nullopt;
}

void Editor::snapshot()
{
    history_.resize(size_t(gen_ + 1));
    history_.push_back(rows_);
    ++gen_;
}

bool Editor::undo()
{
    if (gen_ <= 0)
        return false;
    rows_ = history_[size_t(--gen_)];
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

// ------------------------------------------------------------------ edit propagation

namespace {

bool isFinishRow(const KamRow& r)
{
    const QString k = r[col::Kind].trimmed();
    return k == u"0" || k == u"10";
}

// The columns that name a row's source, without the list code.
const int kSourceColumns[] = {col::BuiCd,      col::OrgBashoCd, col::OrgBasho, col::OrgShiageCd, col::OrgShiage,
                              col::OrgKikakuCd, col::OrgKikaku, col::HyoBui,   col::HyoShiage,   col::HyoEda,
                              col::Key1,        col::Key2};

bool sameSource(const KamRow& a, const KamRow& b)
{
    for (int c : kSourceColumns)
        if (a[c] != b[c])
            return false;
    return true;
}

} // namespace

std::vector<ChgRow> ChgRows_Collect(const std::vector<KamRow>& rows)
{
    std::vector<ChgRow> out;
    QString list;
    for (const KamRow& r : rows) {
        if (r[col::OrgSpecOrder] == u"0")
            list = r[col::ListCode];
        if (r[col::Upd2] != u"1" || !isFinishRow(r))
            continue;
        const bool known = std::any_of(out.begin(), out.end(), [&](const ChgRow& c) {
            return c.listCode == list && c.row[col::OrgSaiEda] == r[col::OrgSaiEda] &&
                   c.row[col::OrgSpecOrder] == r[col::OrgSpecOrder] && sameSource(c.row, r);
        });
        if (!known)
            out.push_back({r, list});
    }
    return out;
}

void ChgRows_Apply(std::vector<KamRow>& rows, const std::vector<ChgRow>& changed)
{
    static const int copied[] = {col::BuiTategu, col::BashoCd, col::Basho, col::ZairyoCd, col::Shiage, col::KikakuCd,
                                 col::Kikaku,    col::Tani,    col::Kind,  col::Tanka,    col::Biko,   col::HyoBui,
                                 col::HyoShiage, col::HyoEda,  col::Key1,  col::Key2};
    QString list;
    for (KamRow& w : rows) {
        const KamRow& r = std::as_const(w);
        if (r[col::OrgSpecOrder] == u"0")
            list = r[col::ListCode];
        if (!isFinishRow(r) || r[col::OrgSpecOrder] == u"-1")
            continue;
        const auto it = std::find_if(changed.begin(), changed.end(), [&](const ChgRow& c) {
            return c.row[col::OrgSpecOrder] == r[col::OrgSpecOrder] && c.listCode == list && c.row[col::TaniCd] == r[col::TaniCd] &&
                   sameSource(c.row, r);
        });
        if (it == changed.end())
            continue;
        for (int c : copied)
            if (r[c] != it->row[c])
                w[c] = it->row[c];
        // Marked as a changed name: written back as the edited row is.
        if (r[col::Upd].trimmed().isEmpty() || r[col::Upd] > u"1")
            w[col::Upd] = QStringLiteral("1");
        if (r[col::Upd2] != u"1")
            w[col::Upd2] = QStringLiteral("1");
    }
}

// ------------------------------------------------------------------ row commands

void Editor::specRenum()
{
    int n = 0;
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (std::as_const(rows_[i]).isMain()) {
            n = 0;
            continue;
        }
        const QString want = QString::number(++n);
        if (std::as_const(rows_[i])[col::SpecOrder] != want) {
            rows_[i][col::SpecOrder] = want;
            if (std::as_const(rows_[i])[col::Upd].trimmed().isEmpty() || std::as_const(rows_[i])[col::Upd] > u"1")
                rows_[i][col::Upd] = QStringLiteral("1");
        }
    }
}

std::optional<Refusal> Editor::insertSpecLines(int s, int n)
{
    if (!editMode_ || s <= 1 || n <= 0 || s > int(rows_.size()) + 1)
        return std::nullopt;
    const KamRow above = rows_[size_t(s - 2)];
    const QString kind = above[col::Kind].trimmed();
    if (kind != u"0" && kind != u"10")
        return Refusal{QStringLiteral("建具、木材の規格複数行は挿入できません。"), mb::Exclamation, QStringLiteral("確認")};
    // The spec lines of the group around row s.
    int count = 0;
    for (int i = s - 1; i < int(rows_.size()) && !rows_[size_t(i)].isMain(); ++i)
        ++count;
    for (int i = s - 2; i >= 0 && !rows_[size_t(i)].isMain(); --i)
        ++count;
    if (count + n > 49)
        return Refusal{kSpecLimitText, mb::Exclamation, QStringLiteral("規格ｴﾗｰ")};
    KamRow fresh = above;
    static const int blank[] = {3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 15, 16, 18, 23, 24, 25, 26, 27, 31,
                                32, 33, 34, 37, 38, 39, 41, 44, 46, 47, 48, 58, 61, 62, 63};
    for (int c : blank)
        fresh[c].clear();
    for (int c : {col::Tanka, col::OrgTanka, col::HyoEda})
        fresh[c] = QStringLiteral("0");
    fresh[col::OrgSpecOrder] = fresh[col::SpecOrder] = QStringLiteral("-1");
    fresh[col::Suryo1] = fresh[col::Suryo2] = QStringLiteral("0.00");
    fresh[col::Keisu1] = fresh[col::Keisu2] = QStringLiteral("0.000");
    fresh[col::SaiTatMok] = QStringLiteral("     ");
    fresh[col::Upd] = fresh[col::Upd2] = QStringLiteral("2");
    rows_.insert(rows_.begin() + (s - 1), size_t(n), fresh);
    rowCnt_ += n;
    specRenum();
    saimokuChgFlg = 1;
    editFlg0 = editFlg1 = 1;
    groupSum();
    snapshot();
    return std::nullopt;
}

std::optional<Refusal> Editor::deleteSpecLinesChk(int first, int n, int activeRow) const
{
    for (int i = first; i < first + n; ++i)
        if (i < 1 || i > int(rows_.size()) || rows_[size_t(i - 1)].isMain())
            return Refusal{QStringLiteral("規格複数行以外も含まれるので削除できません。"), mb::Exclamation, QStringLiteral("選択行確認")};
    const QString kind = activeRow >= 1 && activeRow <= int(rows_.size()) ? rows_[size_t(activeRow - 1)][col::Kind].trimmed() : QString();
    if (kind != u"0" && kind != u"10")
        return Refusal{QStringLiteral("建具の規格複数行は削除できません。"), mb::Exclamation, QStringLiteral("規格ｴﾗｰ")};
    return std::nullopt;
}

void Editor::deleteSpecLines(int first, int n)
{
    rows_.erase(rows_.begin() + (first - 1), rows_.begin() + (first - 1 + n));
    rowCnt_ -= n;
    // The main row above records the change (its spec lines are written again).
    for (int i = first - 2; i >= 0; --i)
        if (std::as_const(rows_[size_t(i)]).isMain()) {
            KamRow& m = rows_[size_t(i)];
            const int k = int(intOr0(std::as_const(m)[col::Kind]));
            const QString level = k == 0 || k == 10 ? QStringLiteral("1") : QStringLiteral("3");
            if (std::as_const(m)[col::Upd].trimmed().isEmpty() || std::as_const(m)[col::Upd] > level)
                m[col::Upd] = level;
            break;
        }
    specRenum();
    saimokuChgFlg = 1;
    editFlg0 = editFlg1 = 1;
    groupSum();
    snapshot();
}

std::optional<Refusal> Editor::revert()
{
    if (moveInFlg_ == 1)
        return Refusal{kMovedInRevert, mb::Critical};
    load();
    return std::nullopt;
}

// ------------------------------------------------------------------ sort, moves and combining

namespace {

bool isTimberKind(int k) { return k == 8 || k == 9 || k == 18 || k == 19; }

// The take-off kind of a row as 集計 compares them: fitting bodies apart,
// everything else (finish, surroundings, timber, painting) alike.
QString gasKind(const QString& hyoBui)
{
    const QString t = hyoBui.trimmed();
    bool numeric = !t.isEmpty();
    for (QChar ch : t)
        numeric = numeric && ch.isDigit();
    if (t.isEmpty() || numeric || t == u"TAF" || t == u"MOK" || t == u"MOT")
        return QStringLiteral("0");
    return t;
}

const QString kMoveMarksFree = QStringLiteral(
    "NOT EXISTS (SELECT 1 FROM 科目鑑 k WHERE k.明細区分 = 1 AND k.集計ｺｰﾄﾞ1 = 科目別集計.集計ｺｰﾄﾞ1 "
    "AND k.集計ｺｰﾄﾞ2 = 科目別集計.集計ｺｰﾄﾞ2 AND k.集計ｺｰﾄﾞ3 = 科目別集計.集計ｺｰﾄﾞ3 AND k.集計ｺｰﾄﾞ4 = 科目別集計.集計ｺｰﾄﾞ4 "
    "AND k.集計ｺｰﾄﾞ5 = 科目別集計.集計ｺｰﾄﾞ5 AND k.集計ｺｰﾄﾞ6 = 科目別集計.集計ｺｰﾄﾞ6 AND k.ＬＯＧＩＮ IS NOT NULL "
    "AND LTRIM(RTRIM(k.ＬＯＧＩＮ)) <> '' AND k.ＬＯＧＩＮ <> ?)");

} // namespace

std::pair<int, int> Editor::groupRange(int from, int to) const
{
    const int n = int(rows_.size());
    auto at = [&](int r) -> const KamRow& { return rows_[size_t(r - 1)]; };
    if (from < 2)
        from = 1;
    else if (from <= n && !at(from).isMain()) {
        int r = from - 1;
        for (; r >= 1; --r) {
            if (at(r)[col::EditSaimoku] != at(from)[col::EditSaimoku] || at(r)[col::SaiTatMok] != at(from)[col::SaiTatMok]) {
                r += 1;
                break;
            }
            if (at(r).isMain())
                break;
        }
        from = std::max(r, 1);
    }
    if (to >= n)
        return {from, n};
    int r = to + 1;
    for (; r <= n; ++r)
        if (at(r)[col::EditSaimoku] != at(to)[col::EditSaimoku] || at(r)[col::SaiTatMok] != at(to)[col::SaiTatMok] || at(r).isMain())
            break;
    return {from, r - 1};
}

void Editor::sortRows()
{
    if (!editMode_ || rows_.empty())
        return;
    // KamSum_TatMokRenum: fitting and timber rows numbered apart.
    int fittings = 0, timber = 0;
    for (KamRow& w : rows_) {
        const KamRow& r = std::as_const(w);
        const int k = int(intOr0(r[col::Kind]));
        int* counter = isFittingKind(k) ? &fittings : isTimberKind(k) ? &timber : nullptr;
        if (!counter)
            continue;
        if (r.isMain())
            ++*counter;
        const QString v = kyotu::PadSpaceLB(QString::number(*counter), 5);
        if (r[col::SaiTatMok] != v)
            w[col::SaiTatMok] = v;
    }
    for (size_t i = 0; i < rows_.size(); ++i)
        rows_[i][col::Order] = QString::number(i + 1);
    std::stable_sort(rows_.begin(), rows_.end(), [](const KamRow& a, const KamRow& b) {
        for (int c : {col::NaigaiSum, col::SKbnSum, col::EditSaimoku, col::SaiTatMok})
            if (a[c] != b[c])
                return a[c] < b[c];
        return false;
    });
    saimokuChgFlg = 1;
    editFlg0 = editFlg1 = 1;
    groupSum();
    snapshot();
}

void Editor::refreshSources()
{
    if (defaultClasses_) {
        chgRows_ = ChgRows_Collect(rows_);
        if (kamSumType_ == 1 || kamSumType_ == 3 || kamSumType_ == 4)
            ChgRows_Apply(rows_, chgRows_);
    }
    groupSum();
    history_.assign(1, rows_);
    gen_ = 0;
}

std::optional<Refusal> Editor::moveSelect(int from, int to, bool select)
{
    if (from > int(rows_.size()))
        return Refusal{QStringLiteral("明細行を選択して下さい。"), mb::Critical};
    if (rows_.empty() || !editMode_)
        return std::nullopt;
    std::tie(from, to) = groupRange(from, std::min(to, int(rows_.size())));
    buffer_.clear();
    if (select)
        for (int r = from; r <= to; ++r) {
            buffer_.push_back(rows_[size_t(r - 1)]);
            rowChanged(r, 0);
        }
    for (size_t i = 0; i < rows_.size(); ++i) {
        const QString want = select && int(i) + 1 >= from && int(i) + 1 <= to ? QStringLiteral("1") : QString();
        if (std::as_const(rows_[i])[col::MoveSel] != want)
            rows_[i][col::MoveSel] = want;
    }
    // The move marks stored by earlier selections are given up, except in
    // the nodes other logins hold.
    project_.execute(QStringLiteral("UPDATE 科目別集計 SET 移動ﾃﾞｰﾀﾌﾗｸﾞ = ' ' WHERE 移動ﾃﾞｰﾀﾌﾗｸﾞ = '1' AND ") + kMoveMarksFree,
                     {Value(settings_.login)});
    moveSelFlg_ = select ? 1 : 0;
    // The codes of the node at its 内外 and 仕上区分 levels.
    const int l1 = kamSumType_ == 3 || kamSumType_ == 4 ? 4 : kamSumType_ == 5 || kamSumType_ == 6 ? 2 : 0;
    const int l2 = kamSumType_ == 4 ? 5 : kamSumType_ == 6 ? 3 : 0;
    moveSrc_ = {select && l1 ? key_[size_t(l1)] : QString(), select && l2 ? key_[size_t(l2)] : QString()};
    return std::nullopt;
}

std::optional<Refusal> Editor::moveRows(int at)
{
    const int n = int(rows_.size());
    if (at > n + 1)
        return Refusal{QStringLiteral("明細最終行以降には移動できません。"), mb::Critical};
    if (at >= 1 && at <= n && !rows_[size_t(at - 1)].isMain())
        return Refusal{QStringLiteral("規格明細の間には移動できません。"), mb::Critical};
    const int l1 = kamSumType_ == 3 || kamSumType_ == 4 ? 4 : kamSumType_ == 5 || kamSumType_ == 6 ? 2 : 0;
    const int l2 = kamSumType_ == 4 ? 5 : kamSumType_ == 6 ? 3 : 0;
    const bool same = kamSumType_ == 1 || ((l1 != 0 && key_[size_t(l1)] == moveSrc_[0]) && (l2 == 0 || key_[size_t(l2)] == moveSrc_[1]));
    if (!same)
        return Refusal{QStringLiteral("内外､仕上区分の異なる階層には移動できません。"), mb::Critical};
    at = std::max(at, 1);
    // The buffer's rows at the cursor, in this node's 種目, 科目 and 集計.
    std::vector<KamRow> in = buffer_;
    const QString kamText = kamokuText(kamoku_), syuText = syukeiText(syukeiDsp_);
    rows_.insert(rows_.begin() + (at - 1), in.begin(), in.end());
    for (int r = at; r < at + int(in.size()); ++r) {
        KamRow& w = rows_[size_t(r - 1)];
        const KamRow& cr = std::as_const(w);
        if (!cr.isMain()) {
            if (cr[col::Syumoku] != syumoku_)
                rowChanged(r, col::Kamoku);
            w[col::Syumoku] = syumoku_;
            continue;
        }
        if (syumoku_.trimmed() != cr[col::Syumoku].trimmed() || kamoku_.trimmed() != cr.kamoku().trimmed() ||
            syukeiDsp_.trimmed() != func::SjisLeftB(cr[col::Syukei], 3).trimmed())
            rowChanged(r, col::Kamoku);
        w[col::Syumoku] = syumoku_;
        w[col::Kamoku] = kamText;
        w[col::Syukei] = syuText;
    }
    for (int r = 1; r <= int(rows_.size()); ++r)
        rowChanged(r, col::Saimoku);
    // Every row from the first to the last marked one goes (the rows the
    // buffer was copied from, and whatever lies between them).
    int first = -1, last = -1;
    for (int i = 0; i < int(rows_.size()); ++i)
        if (i + 1 < at || i + 1 >= at + int(in.size()))
            if (std::as_const(rows_[size_t(i)])[col::MoveSel] == u"1") {
                if (first < 0)
                    first = i;
                last = i;
            }
    if (first >= 0)
        rows_.erase(rows_.begin() + first, rows_.begin() + last + 1);
    // Rows still marked in other nodes (a selection stored by a save) now
    // stand in this node: they count here, and the next save removes them.
    Params mp;
    for (int l = 1; l <= 6; ++l)
        mp.push_back(Value(key_[size_t(l)]));
    mp.push_back(Value(settings_.login));
    const int elsewhere = int(project_.scalar(QStringLiteral("SELECT COUNT(*) FROM 科目別集計 WHERE 移動ﾃﾞｰﾀﾌﾗｸﾞ = '1' AND NOT (%1) AND ")
                                                  .arg(QStringLiteral("集計ｺｰﾄﾞ1 = ? AND 集計ｺｰﾄﾞ2 = ? AND 集計ｺｰﾄﾞ3 = ? AND 集計ｺｰﾄﾞ4 = ? "
                                                                      "AND 集計ｺｰﾄﾞ5 = ? AND 集計ｺｰﾄﾞ6 = ?")) +
                                                  kMoveMarksFree,
                                              mp)
                                  .toInt());
    rowCnt_ += elsewhere;
    moveInFlg_ = elsewhere > 0 ? 1 : 0;
    buffer_.clear();
    for (KamRow& w : rows_)
        if (!std::as_const(w)[col::MoveSel].isEmpty())
            w[col::MoveSel].clear();
    saimokuChgFlg = 1;
    moveSelFlg_ = 0;
    groupSum();
    snapshot();
    return std::nullopt;
}

std::optional<Refusal> Editor::gasChk(int& from, int& to, int* outside) const
{
    if (outside)
        *outside = 0;
    std::tie(from, to) = groupRange(from, std::min(to, int(rows_.size())));
    if (from < 1 || from > to)
        return Refusal{QStringLiteral("明細行を選択して下さい。"), mb::Critical};
    auto at = [&](int r) -> const KamRow& { return rows_[size_t(r - 1)]; };
    auto refuse = [](const char* text, int r) { return Refusal{QString::fromUtf8(text), mb::Critical, {}, r, col::Saimoku}; };
    QSet<QString> classes;
    for (int r = from; r <= to; ++r) {
        const QString n = at(r)[col::NaigaiSum].trimmed();
        classes.insert(n == u"1" || n == u"2" ? n : QStringLiteral("*"));
    }
    if (classes.size() > 1)
        return refuse("内外区分の異なる明細は集計できません。", 0);
    for (int r = from + 1; r <= to; ++r)
        if (at(r)[col::SKbnSum] != at(r - 1)[col::SKbnSum])
            return refuse("仕上区分の異なる明細は集計できません。", r);
    for (int r = from; r <= to; ++r)
        if (at(r)[col::HyoBui].trimmed() == u"TAT")
            return refuse("建具本体の明細は集計できません。", r);
    for (int r = from; r <= to; ++r)
        if (at(r).isMain() && isSep(at(r)[col::Saimoku]))
            return refuse("細目ｺｰﾄﾞ｢9998｣｢9999｣の明細は集計できません。", r);
    for (int r = from + 1; r <= to; ++r)
        if (at(r).isMain() && gasKind(at(r)[col::HyoBui]) != gasKind(at(from)[col::HyoBui]))
            return refuse("異なる拾い(仕上・建具本体・建具廻り・木材・木材塗装)の明細は集計できません。", r);
    for (int r = from + 1; r <= to; ++r)
        if (at(r).isMain() && at(r)[col::TaniCd] != at(from)[col::TaniCd])
            return refuse("単位の異なる明細は集計できません。", r);
    if (outside) {
        const QString d = kyotu::PadSpaceLB(at(from)[col::Saimoku].trimmed(), 5);
        for (int r = 1; r <= int(rows_.size()) && *outside == 0; ++r)
            if ((r < from || r > to) && at(r).isMain() && kyotu::PadSpaceLB(at(r)[col::Saimoku].trimmed(), 5) == d &&
                at(r)[col::NaigaiSum] == at(from)[col::NaigaiSum] && at(r)[col::SKbnSum] == at(from)[col::SKbnSum])
                *outside = r;
    }
    return std::nullopt;
}

QString Editor::gasSet(int from, int to)
{
    const QString d = kyotu::PadSpaceLB(std::as_const(rows_[size_t(from - 1)])[col::Saimoku].trimmed(), 5);
    for (int r = from + 1; r <= to; ++r) {
        KamRow& w = rows_[size_t(r - 1)];
        w[col::EditSaimoku] = d;
        if (std::as_const(w).isMain())
            w[col::Saimoku] = d;
        rowChanged(r, col::Saimoku);
    }
    groupSum();
    snapshot();
    // Fitting and timber rows of one name: a later calculation joins them.
    auto at = [&](int r) -> const KamRow& { return rows_[size_t(r - 1)]; };
    auto hasSpecs = [&](int r) { return r < int(rows_.size()) && !at(r + 1).isMain(); };
    static const int same[] = {col::ListCode, col::OrgBashoCd, col::OrgBasho, col::OrgBui, col::OrgShiage, col::OrgKikaku,
                               col::OrgTaniCd, col::OrgSpecOrder};
    for (int a = from; a <= to; ++a) {
        const QString k = at(a)[col::HyoBui].trimmed();
        if (!at(a).isMain() || hasSpecs(a) || (k != u"TAT" && k != u"TAF" && k != u"MOK" && k != u"MOT"))
            continue;
        for (int b = a + 1; b <= to; ++b) {
            if (!at(b).isMain() || hasSpecs(b) || at(b)[col::HyoBui].trimmed() != k)
                continue;
            bool eq = true;
            for (int c : same)
                eq = eq && at(a)[c] == at(b)[c];
            if (eq)
                return QStringLiteral("建具拾い・木材拾いの明細で同一名称を集計しました。\r再計算すると建具拾い・木材拾いの明細が一まとめになります。");
        }
    }
    return {};
}

// ------------------------------------------------------------------ leave checks

std::optional<Refusal> Editor::leaveChk()
{
    if (editFlg1 == 0)
        return std::nullopt;
    if (int(rows_.size()) != rowCnt_) {
        load();
        return Refusal{QStringLiteral("ﾃﾞｰﾀﾁｪｯｸ処理でｴﾗｰが発生しました。\rこの科目のﾃﾞｰﾀを初期状態に戻します。\r再度､編集して下さい。"),
                       mb::Critical};
    }
    for (int i = 0; i < int(rows_.size()); ++i)
        if (rows_[size_t(i)].isMain() && rows_[size_t(i)][col::Saimoku].trimmed().isEmpty())
            return Refusal{QStringLiteral("細目ｺｰﾄﾞ未入力明細が存在します。細目ｺｰﾄﾞは必ず入力して下さい。"), mb::Critical, {}, i + 1,
                           col::Saimoku};
    for (int i = 0; i < int(rows_.size()); ++i) {
        const KamRow& r = rows_[size_t(i)];
        if (!r.isMain())
            continue;
        bool ok = false;
        if (!r.kamoku().trimmed().isEmpty())
            for (const NodePair& p : pairs_)
                if (p.kamoku == r.kamoku() && p.dspCd.trimmed() == r.syukei().trimmed())
                    ok = true;
        if (!ok)
            return Refusal{QStringLiteral("入力した科目ｺｰﾄﾞに対応する集計ｺｰﾄﾞが存在しません。"), mb::Critical, {}, i + 1, col::Kamoku};
    }
    for (int i = 0; i < int(rows_.size()); ++i) {
        const KamRow& r = rows_[size_t(i)];
        if (!r.isMain())
            continue;
        const QString syu = func::SjisLeftB(r[col::Syumoku], 3).trimmed(), kam = r.kamoku().trimmed();
        if ((syu != syumoku_.trimmed() || kam != kamoku_.trimmed()) && !kamokuLockChk(syu, kam))
            return Refusal{QStringLiteral("入力した科目ｺｰﾄﾞは「 ") + holder_ + u' ' + kHeldText +
                               QStringLiteral("\r\n他の科目を指定して下さい。"),
                           mb::Critical, QStringLiteral("確認"), i + 1, col::Kamoku};
    }
    // Rows of one detail code in one 内外 and 仕上区分 run: fitting bodies
    // never share a code, take-off kinds and units are never mixed.
    const KamRow* prev = nullptr;
    int prevRow = 0;
    for (int i = 0; i < int(rows_.size()); ++i) {
        const KamRow& r = rows_[size_t(i)];
        if (!r.isMain())
            continue;
        if (prev && !isSep(r[col::EditSaimoku]) && r[col::EditSaimoku] == (*prev)[col::EditSaimoku] &&
            r[col::NaigaiSum] == (*prev)[col::NaigaiSum] && r[col::SKbnSum] == (*prev)[col::SKbnSum]) {
            if (pickKind(r[col::HyoBui]) == 2)
                return Refusal{QStringLiteral("建具本体の明細は集計できません。"), mb::Critical, {}, i + 1, col::Saimoku};
            if (pickKind(r[col::HyoBui]) != pickKind((*prev)[col::HyoBui]))
                return Refusal{QStringLiteral("異なる拾い(仕上・建具本体・建具廻り・木材・木材塗装)の明細は集計できません。"), mb::Critical,
                               {}, i + 1, col::Saimoku};
            if (r[col::TaniCd] != (*prev)[col::TaniCd])
                return Refusal{QString::number(prevRow) + QStringLiteral("行目と") + QString::number(i + 1) +
                                   QStringLiteral("行目で、同一細目ｺｰﾄﾞで単位の異なる明細があります。"),
                               mb::Critical, {}, i + 1, col::Tani};
        }
        prev = &r;
        prevRow = i + 1;
    }
    for (int i = 0; i < int(rows_.size()); ++i) {
        const KamRow& r = rows_[size_t(i)];
        if (r.isMain() && !r[col::Tani].trimmed().isEmpty() && host_.unitCode(r[col::Tani].trimmed()).isEmpty())
            return Refusal{QStringLiteral("入力した単位は単位ﾏｽﾀｰに存在しません。"), mb::Critical, {}, i + 1, col::Tani};
    }
    return std::nullopt;
}

bool Editor::isMoved(const KamRow& r) const
{
    return func::SjisLeftB(r[col::Syumoku], 3).trimmed() != syumoku_.trimmed() || r.kamoku().trimmed() != kamoku_.trimmed() ||
           r.syukei().trimmed() != syukeiDsp_.trimmed();
}

int Editor::moveRow(QString* heldBy) const
{
    if (editFlg1 == 0)
        return 0;
    for (int i = 0; i < int(rows_.size()); ++i) {
        const KamRow& r = rows_[size_t(i)];
        if (!r.isMain() || (r.kamoku().trimmed() == kamoku_.trimmed() && r.syukei().trimmed() == syukeiDsp_.trimmed()))
            continue;
        if (heldBy) {
            heldBy->clear();
            auto rs = project_.query(QStringLiteral("SELECT ＬＯＧＩＮ FROM 科目鑑 WHERE ＬＯＧＩＮ IS NOT NULL AND LTRIM(RTRIM(ＬＯＧＩＮ)) <> '' "
                                                    "AND 集計ｺｰﾄﾞ1 = ? AND 集計ｺｰﾄﾞ%1 = ?")
                                         .arg(kamokuLevel()),
                                     {Value(pad3(syumoku_)), Value(pad3(r.kamoku()))});
            for (; !rs->eof(); rs->moveNext())
                if (txt(rs->value(0)).trimmed() != settings_.login) {
                    *heldBy = txt(rs->value(0)).trimmed();
                    break;
                }
        }
        return i + 1;
    }
    return 0;
}

// ------------------------------------------------------------------ save

QString Editor::lineKey(const QString& bui, const QString& shiage, int eda)
{
    return bui.trimmed() + u'|' + shiage.trimmed() + u'|' + QString::number(eda);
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
        for (int f = 0; f < 10; ++f)
            cells << txt(rs->value(f));
        out.insert(lineKey(txt(rs->value(10)), txt(rs->value(11)), int(intOr0(txt(rs->value(12))))), cells);
    }
    return out;
}

QSet<QString> Editor::readSpecKeys(const QString& table)
{
    QSet<QString> out;
    for (auto rs = project_.query(QStringLiteral("SELECT 部位コード, 仕上コード, 枝番 FROM %1").arg(table)); !rs->eof(); rs->moveNext())
        out.insert(lineKey(txt(rs->value(0)), txt(rs->value(1)), int(intOr0(txt(rs->value(2))))));
    return out;
}

QString Editor::fittingHolder(const QString& table, qint64 key1)
{
    const QString who = txt(project_.scalar(QStringLiteral("SELECT LOGIN FROM %1 WHERE キー１ = ?").arg(table), {Value(key1)})).trimmed();
    return who.isEmpty() || who == settings_.login ? QString() : who;
}

std::optional<Refusal> Editor::planFittingNames(const KamRow& r, const QString& name, SavePlan& out)
{
    auto add = [&](const QString& sql, Params p) { out.stmts.push_back({"fittings", sql, std::move(p)}); };
    // The material code: blank when its 材料 half is blank.
    const QString code = r[col::ZairyoCd];
    const bool blank = func::SjisMidBRest(code, 4, 3).trimmed().isEmpty();
    const QString code6 = blank ? QString(6, u' ') : code;
    const QString half1 = blank ? QStringLiteral("   ") : func::SjisLeftB(code, 3);
    const QString half2 = blank ? QStringLiteral("   ") : func::SjisMidBRest(code, 4, 3);
    const qint64 key1 = intOr0(r[col::Key1]), key2 = intOr0(r[col::Key2]);
    QStringList bodies{QStringLiteral("O_建具拾１")};
    if (settings_.typeCoexist)
        bodies << QStringLiteral("O_建具拾1TYPE");
    auto held = [&](const QString& body, qint64 key) -> std::optional<Refusal> {
        if (const QString who = fittingHolder(body, key); !who.isEmpty())
            return Refusal{QStringLiteral("「 ") + who + QStringLiteral(" 」 が編集中です。"), mb::Critical, QStringLiteral("確認")};
        out.fittings.push_back({body, key});
        return std::nullopt;
    };
    if (key2 == 0) {
        for (const QString& body : bodies) {
            if (auto refusal = held(body, key1))
                return refusal;
            add(QStringLiteral("UPDATE %1 SET 本体材料名称コード = ?, 本体材料名称 = ? WHERE キー１ = ?").arg(body),
                {Value(code6), Value(name), Value(key1)});
        }
        // The older-layout row takes the 科目 half, as the calculated body does.
        add(QStringLiteral("UPDATE O_建具拾C1 SET 科目分類ｺｰﾄﾞ = ?, 建具本体名称 = ? WHERE 規格用キー１ = ? AND 規格用キー２ = 1"),
            {Value(half1), Value(name), Value(key1)});
        add(QStringLiteral("UPDATE C_建具拾 SET 科目分類ｺｰﾄﾞ = ?, 名称 = ?, 材料名称 = ? WHERE キー１ = ?"),
            {Value(half1), Value(half2), Value(name), Value(key1)});
        return std::nullopt;
    }
    // A surroundings item: every alike item of a body with the row's 内外.
    const QString n = r[col::NaigaiCd].trimmed();
    const QString bodyNaigai = n == u"2" ? QStringLiteral("0") : n == u"1" ? QStringLiteral("1") : n == u"3" ? QStringLiteral("2") : QString();
    static const char* const same[] = {"内外", "材料区分", "附属科目コード", "附属集計コード", "附属材料名称コード",
                                       "附属規格名称コード", "附属材料名称", "附属規格名称", "単位"};
    for (const QString& body : bodies) {
        const QString items = body == u"O_建具拾１" ? QStringLiteral("O_建具拾２") : QStringLiteral("O_建具拾2TYPE");
        QStringList cols{QStringLiteral("仕上区分ｺｰﾄﾞ")};
        for (const char* c : same)
            cols << QString::fromUtf8(c);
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
            if (!who.isEmpty() && who != settings_.login)
                return Refusal{QStringLiteral("「 ") + who + QStringLiteral(" 」 が編集中です。"), mb::Critical, QStringLiteral("確認")};
            alike.push_back({intOr0(txt(a->value(0))), intOr0(txt(a->value(1)))});
        }
        // The flat and calculated rows hold both take-off kinds under their
        // own keys: the kind keys them as well, so that a floor fitting and
        // a type fitting that share keys keep their own names.
        const int kind = body == u"O_建具拾１" ? 0 : 1;
        for (const auto& [k1, k2] : alike) {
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
    std::vector<Untouched> found;
    for (auto rs = project_.query(QStringLiteral("SELECT 拾い区分, 仕上区分, 内外, 科目, 集計, 細目, 更新, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 枝番, キー１, キー２ "
                                                 "FROM 細目 WHERE 仕上区分 = ? AND 内外 = ? AND 科目 = ? AND 部位ｺｰﾄﾞ = ? AND 仕上ｺｰﾄﾞ = ? "
                                                 "AND 枝番 = ? AND キー１ = ? AND キー２ = ? AND 更新 <> 0 AND 集計 = ? "
                                                 "GROUP BY 拾い区分, 仕上区分, 内外, 科目, 集計, 細目, 更新, 部位ｺｰﾄﾞ, 仕上ｺｰﾄﾞ, 枝番, キー１, キー２"),
                                  {Value(d.siageKbn), Value(d.naigai), Value(d.kamoku), Value(d.bui), Value(d.shiage), Value(d.eda),
                                   Value(d.key1), Value(d.key2), Value(d.syukei)});
         !rs->eof(); rs->moveNext())
        found.push_back({intOr0(txt(rs->value(0))), txt(rs->value(3)), txt(rs->value(4)), txt(rs->value(5))});
    for (const Untouched& u : found) {
        n += 10;
        if (u.kind == 1)
            project_.execute(QStringLiteral("UPDATE O_仕上ﾘｽﾄB1 SET 科目別集計編集ﾌﾗｸﾞ = '1' WHERE 仕上表部位ｺｰﾄﾞ = ? AND 仕上表仕上ｺｰﾄﾞ = ? "
                                            "AND 枝番 = ? AND 振替科目 = ? AND 集計ｺｰﾄﾞ = ? AND 科目別集計編集ﾌﾗｸﾞ <> '1'"),
                             {Value(d.bui), Value(d.shiage), Value(d.eda), Value(u.kamoku), Value(u.syukei)});
        project_.execute(QStringLiteral("UPDATE 細目 SET 細目 = ?, 更新 = 0 WHERE 拾い区分 = ? AND 仕上区分 = ? AND 内外 = ? AND 部位ｺｰﾄﾞ = ? "
                                        "AND 仕上ｺｰﾄﾞ = ? AND 枝番 = ? AND キー１ = ? AND キー２ = ? AND 科目 = ? AND 集計 = ? AND 細目 = ? "
                                        "AND 更新 <> 0"),
                         {Value(kyotu::PadSpaceLB(QString::number(n), 5)), Value(u.kind), Value(d.siageKbn), Value(d.naigai),
                          Value(d.bui), Value(d.shiage), Value(d.eda), Value(d.key1), Value(d.key2), Value(u.kamoku),
                          Value(u.syukei), Value(u.saimoku)});
    }
}

namespace {

// The columns of a summary row that KamSum_SrcWrite copies into another node.
const QStringList kCopyColumns = kInsertColumns.mid(0, kInsertColumns.size() - 2);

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
        p = {Value(rtrim(r[col::OrgShiage])), Value(rtrim(r[col::OrgKikaku])), Value(unit)};
        if (naigaiFlag != 0) {
            const QString n = r[col::NaigaiCd].trimmed();
            const QString d = n == u"2" ? QStringLiteral("0") : n == u"1" ? QStringLiteral("1") : n == u"3" ? QStringLiteral("2") : QString();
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
        p = {Value(rtrim(r[col::OrgShiage])), Value(rtrim(r[col::OrgKikaku])), Value(rtrim(r[col::OrgBasho])), Value(unit)};
        sql += QStringLiteral(" AND 木材振替科目 = ?");
    } else {
        sql = QStringLiteral("SELECT キー１, キー２ FROM C_木材拾E9 WHERE RTRIM(塗装名称) = ? AND RTRIM(塗装規格名称) = ? AND 塗装単位 = ?");
        p = {Value(rtrim(r[col::OrgShiage])), Value(rtrim(r[col::OrgKikaku])), Value(unit)};
        sql += QStringLiteral(" AND 木材振替科目 = ?");
    }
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
        if (pk == 3 && specNames(k1, k2) != own)
            continue;
        Stmt st{"detail", QString(),
                {Value(pk), Value(intOr0(r[col::SKbnSum])), Value(detailNaigai(r[col::NaigaiSum])), Value(r[col::HyoBui]),
                 Value(r[col::HyoShiage]), Value(intOr0(r[col::HyoEda])), Value(k1), Value(k2), Value(saimoku), Value(eda),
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
    std::vector<Dest> dests;
    QString saimokuCol;
    const int kl = kamokuLevel();
    for (size_t i = 0; i < recs.size(); ++i) {
        const KamRow& R = recs[i].row;
        if (R[col::OrgSpecOrder] != u"0")
            continue;
        probe("source rows");
        // The record's forms of its codes and its list code as stored.
        const QString syu = kyotu::PadSpaceLB(func::SjisLeftB(R[col::Syumoku], 2).trimmed(), 2);
        const QString kam = kyotu::PadSpaceLB(R.kamoku().trimmed(), 3);
        const QString syk = kyotu::PadSpaceLB(func::SjisLeftB(R[col::Syukei], 3).trimmed(), 3);
        const bool moved = syu != R[col::OrgSyumoku] || kam != R[col::OrgKamoku] || syk != R[col::OrgSyukei];
        const QString list = listCode(recs[i].listCode);
        const QString part = func::SjisLeftB(list, 3), finish = func::SjisMidBRest(list, 4);
        const QString basho = fit(R[col::Basho], 24), bui = fit(R[col::BuiTategu], 24);
        const QString shiage = fit(R[col::Shiage], 64), kikaku = fit(R[col::Kikaku], 64);
        const QString naigai = R[col::NaigaiSum], skbn = R[col::SKbnSum];
        // 1. The rows of the same source in the other groupings.
        QString sql = kRowSelect + QStringLiteral("種目ｺｰﾄﾞ = ? AND 科目ｺｰﾄﾞ = ? AND 集計ｺｰﾄﾞ = ? "
                                     "AND (内外区分ｺｰﾄﾞ集計用 <> ? OR (内外区分ｺｰﾄﾞ集計用 = ? AND 仕上区分ｺｰﾄﾞ集計用 <> ?)) "
                                     "AND 仕上ﾘｽﾄｺｰﾄﾞ = ? AND 細目規格出力順 = 0 AND 部位ｺｰﾄﾞ = ? AND 場所ｺｰﾄﾞ = ? "
                                     "AND RTRIM(場所名称) = ? AND 材料ｺｰﾄﾞ = ? AND RTRIM(仕上名称) = ? AND 規格ｺｰﾄﾞ = ? "
                                     "AND RTRIM(規格名称) = ? AND 単位ｺｰﾄﾞ = ?");
        if (moved)
            sql += QStringLiteral(" ORDER BY 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 集計ｺｰﾄﾞ4, 集計ｺｰﾄﾞ5, 集計ｺｰﾄﾞ6, 出力順");
        std::vector<RowValues> siblings;
        for (auto rs = project_.query(sql, {Value(R[col::OrgSyumoku]), Value(R[col::OrgKamoku]), Value(R[col::OrgSyukei]),
                                            Value(naigai), Value(naigai), Value(skbn), Value(list), Value(R[col::BuiCd]),
                                            Value(R[col::OrgBashoCd]), Value(rtrim(R[col::OrgBasho])), Value(R[col::OrgShiageCd]),
                                            Value(rtrim(R[col::OrgShiage])), Value(R[col::OrgKikakuCd]),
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
            Params p;
            for (const QString& c : kCopyColumns)
                p.push_back(row.value(c));
            project_.execute(QStringLiteral("INSERT INTO 科目別集計 (%1) VALUES (%2)")
                                 .arg(kCopyColumns.join(u", "), QStringList(kCopyColumns.size(), QStringLiteral("?")).join(u", ")),
                             p);
        };
        auto deleteRow = [&](const RowValues& row) {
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
                Params p{Value(bui), Value(R[col::BashoCd]), Value(basho), Value(R[col::ZairyoCd]), Value(shiage),
                         Value(R[col::KikakuCd]), Value(kikaku), Value(kyotu::DelCrLf(R[col::Tani])),
                         Value(writtenKind(R[col::Kind])), Value(numOr0(R[col::Tanka])), Value(kyotu::DelCrLf(R[col::Biko]))};
                const QString w = where(F, false, p);
                project_.execute(QStringLiteral("UPDATE 科目別集計 SET 部位名称 = ?, 場所ｺｰﾄﾞ = ?, 場所名称 = ?, 材料ｺｰﾄﾞ = ?, 仕上名称 = ?, "
                                                "規格ｺｰﾄﾞ = ?, 規格名称 = ?, 単位名称 = ?, データ種別コード = ?, 単価 = ?, 備考 = ? "
                                                "WHERE %1")
                                     .arg(w),
                                 p);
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
            K[size_t(kl - 1)] = pad3(kam);
            K[size_t(kl)] = pad3(syk);
            const QString fSaimoku = txt(F.value(QStringLiteral("細目")));
            auto e = std::find_if(dests.begin(), dests.end(), [&](const Dest& d) { return d.key == K; });
            if (e != dests.end()) {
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
                d.lastSeq = 1 + (m.isNull() || m.isEmpty() ? 0 : m.toInt());
                const QString fn = txt(F.value(QStringLiteral("内外区分ｺｰﾄﾞ集計用"))), fs = txt(F.value(QStringLiteral("仕上区分ｺｰﾄﾞ集計用")));
                saimokuCol = Mkamoku::GetSaimokuColName(fn.trimmed(), fs.trimmed(), sKbnList_);
                const Value top = project_.scalar(QStringLiteral("SELECT MAX(細目) FROM 細目 WHERE 部位ｺｰﾄﾞ = ? AND 仕上ｺｰﾄﾞ = ? AND 科目 = ? "
                                                                 "AND 内外 = ? AND 仕上区分 = ?"),
                                                  {Value(part), Value(finish), Value(kam), Value(detailNaigai(fn)), Value(intOr0(fs))});
                d.saimokuNo = qint64(std::nearbyint(double(intOr0(txt(top))) / 10.0)) * 10;
                d.eda = 1;
                dests.push_back(d);
                e = dests.end() - 1;
            }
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
            copy[QStringLiteral("仕上名称")] = Value(shiage);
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
                    const QString kb = v(5).trimmed().isEmpty() ? (v(6).trimmed().isEmpty() ? QStringLiteral("   ") : normCode(v(2)))
                                                                : normCode(v(5));
                    const bool same = R[col::BashoCd] == normCode(v(0)) && R[col::Basho].trimmed() == v(1).trimmed() &&
                                      func::SjisLeftB(R[col::ZairyoCd], 3) == normCode(v(2)) &&
                                      func::SjisMidBRest(R[col::ZairyoCd], 4, 3) == normCode(v(3)) &&
                                      R[col::Shiage].trimmed() == v(4).trimmed() && func::SjisLeftB(R[col::KikakuCd], 3) == kb &&
                                      func::SjisMidBRest(R[col::KikakuCd], 4, 3) == normCode(v(6)) &&
                                      R[col::Kikaku].trimmed() == v(7).trimmed() && kam.trimmed() == v(8).trimmed() &&
                                      syk.trimmed() == v(9).trimmed() && R[col::HyoBui] == v(10).trimmed() &&
                                      R[col::HyoShiage] == v(11).trimmed() && intOr0(R[col::HyoEda]) == intOr0(v(12));
                    if (!same)
                        continue;
                    project_.execute(QStringLiteral("UPDATE O_仕上ﾘｽﾄB1 SET %1 = ?, %1枝番 = ? WHERE 仕上表部位ｺｰﾄﾞ = ? AND 仕上表仕上ｺｰﾄﾞ = ? "
                                                    "AND 枝番 = ?")
                                         .arg(saimokuCol),
                                     {Value(e->saimokuNo == 0 ? QStringLiteral("     ") : kyotu::PadSpaceLB(QString::number(e->saimokuNo), 5)),
                                      Value(e->eda == 0 ? 1 : e->eda), rs->value(10), rs->value(11), rs->value(12)});
                }
            }
            deleteRow(F);
            // 3.6 Its spec lines follow it.
            for (const auto& [S, T] : specs) {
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
    out = SavePlan{};
    if (editFlg1 == 0)
        return std::nullopt;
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
        add("delete",
            QStringLiteral("DELETE FROM 科目別集計 WHERE 集計ｺｰﾄﾞ1 = ? AND 集計ｺｰﾄﾞ2 = ? AND 集計ｺｰﾄﾞ3 = ? AND 集計ｺｰﾄﾞ4 = ? "
                           "AND 集計ｺｰﾄﾞ5 = ? AND 集計ｺｰﾄﾞ6 = ? AND COALESCE(結合フラグ, 0) <> 2"),
            p);
        // Rows of other nodes whose copies were moved into this node.
        if (moveInFlg_ == 1) {
            p.push_back(Value(settings_.login));
            add("delete",
                QStringLiteral("DELETE FROM 科目別集計 WHERE 移動ﾃﾞｰﾀﾌﾗｸﾞ = '1' AND NOT (集計ｺｰﾄﾞ1 = ? AND 集計ｺｰﾄﾞ2 = ? AND 集計ｺｰﾄﾞ3 = ? "
                               "AND 集計ｺｰﾄﾞ4 = ? AND 集計ｺｰﾄﾞ5 = ? AND 集計ｺｰﾄﾞ6 = ?) AND ") +
                    kMoveMarksFree,
                p);
        }
    }
    const int kl = kamokuLevel();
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
        DetailRenum d{pad3(kamoku_), detailSyukei(syukeiDsp_), detailNaigai(group[col::NaigaiSum]),
                      intOr0(group[col::SKbnSum]), lastDetail, held[col::HyoBui], held[col::HyoShiage],
                      intOr0(held[col::HyoEda]), intOr0(held[col::Key1]), intOr0(held[col::Key2])};
        out.stmts.push_back({"renumber", QString(), {}, d});
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        KamRow& w = rows[i];
        const KamRow& r = std::as_const(w);
        const bool main = r.isMain();
        // 9.1 Row values.
        QString saimoku = r[col::EditSaimoku].trimmed();
        if (!isSep(saimoku)) {
            bool ok = false;
            const qint64 n = saimoku.toLongLong(&ok);
            saimoku = ok ? kyotu::PadSpaceLB(QString::number(n), 5) : QStringLiteral("     ");
        }
        // 9.2
        if (const QString hs = r[col::HyoShiage].trimmed(); !hs.isEmpty() && hs != u"0" && hs != u"000")
            listEda = intOr0(r[col::HyoEda]);
        // 9.4 A new group: the previous group's untouched details numbered on,
        // the node's detail rows marked untouched again.
        if (saimokuChgFlg == 1 && havePrev &&
            (r[col::NaigaiSum] != prevRow[col::NaigaiSum] || r[col::SKbnSum] != prevRow[col::SKbnSum])) {
            renum(prevRow, r);
            add("renumber", QStringLiteral("UPDATE 細目 SET 更新 = 1 WHERE 科目 = ? AND 集計 = ?"),
                {Value(pad3(kamoku_)), Value(detailSyukei(syukeiDsp_))});
        }
        if (main) {
            mainUpd = r[col::Upd];
            mainList = listCode(r[col::ListCode]);
            mainKam = pad3(r.kamoku());
            mainSyu = r.syukei();
        }
        const QString syu = pad3(func::SjisLeftB(r[col::Syumoku], 3));
        const QString syuCode3 = mainSyu.trimmed().isEmpty() ? QStringLiteral("000") : pad3(mainSyu);
        std::array<QString, 7> node = key_;
        node[1] = syu;
        node[size_t(kl)] = mainKam;
        node[size_t(kl + 1)] = syuCode3;
        const bool moved = node != key_;
        // 9.3 Order number; a moved row goes last into its target node.
        int order = 0;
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
                if (newRun && main)
                    g->second = g->second <= 0 ? 10 : int(std::nearbyint(g->second / 10.0)) * 10 + 10;
                else if (g->second <= 0)
                    g->second = 10;
                saimoku = kyotu::PadSpaceLB(QString::number(g->second), 5);
            }
        }
        const int wk = writtenKind(r[col::Kind]);
        const QString basho = fit(r[col::Basho], 24), bui = fit(r[col::BuiTategu], 24);
        const QString shiage = fit(r[col::Shiage], 64), kikaku = fit(r[col::Kikaku], 64);
        const QString eda = QString::number(intOr0(r[col::SaiEda]));
        Params p;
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
        p.push_back(Value(wk == 10 || wk == 18 || wk == 19 ? bui : QString(24, u' ')));
        p.push_back(Value(r[col::ZairyoCd]));
        p.push_back(Value(shiage));
        p.push_back(Value(r[col::KikakuCd]));
        p.push_back(Value(kikaku));
        p.push_back(Value(r[col::TaniCd]));
        p.push_back(Value(kyotu::DelCrLf(r[col::Tani])));
        p.push_back(Value(isFittingKind(wk) ? kyotu::PadSpaceRB(func::SjisCutB(bui, 8), 8) : QString(8, u' ')));
        p.push_back(Value(r[col::TatSunMae]));
        p.push_back(Value(r[col::TatSunAto]));
        p.push_back(Value(numOr0(r[col::Suryo1])));
        p.push_back(Value(numOr0(r[col::Keisu1])));
        p.push_back(Value(main ? numOr0(r[col::Qty1]) : 0.0));
        p.push_back(Value(numOr0(r[col::Suryo2])));
        p.push_back(Value(numOr0(r[col::Keisu2])));
        p.push_back(Value(main ? numOr0(r[col::Qty2]) : 0.0));
        p.push_back(Value(0));
        p.push_back(Value(r[col::MoveSel]));
        p.push_back(Value(intOr0(r[col::Kaigyo])));
        p.push_back(Value(numOr0(r[col::Tanka])));
        p.push_back(Value(kyotu::DelCrLf(r[col::Biko])));
        p.push_back(Value(r[col::HyoBui]));
        p.push_back(Value(r[col::HyoShiage]));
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
        const bool detailSame = !moved && saimokuChgFlg == 0 && saimoku == r[col::OrgSaimoku] &&
                                intOr0(eda) == intOr0(r[col::OrgSaiEda]);
        if (pk >= 3 && main && !moved && !detailSame)
            planCalcDetails(r, mainList, saimoku, intOr0(eda), out);
        if ((pk == 1 || pk == 2) && !detailSame) {
            // 拾い区分 1 or 2: the kind the row's part code gives.
            keyed("detail", QStringLiteral("細目"), detailKeys,
                  {Value(pk), sKbn, Value(dn), Value(r[col::HyoBui]), Value(r[col::HyoShiage]), Value(intOr0(r[col::HyoEda])),
                   Value(intOr0(r[col::Key1])), Value(intOr0(r[col::Key2]))},
                  {QStringLiteral("細目"), QStringLiteral("細目枝番"), QStringLiteral("更新")},
                  {Value(saimoku), Value(intOr0(eda)), Value(0)});
            if (moved && pk == 1)
                add("detail",
                    QStringLiteral("UPDATE 細目 SET 科目 = ?, 集計 = ? WHERE 拾い区分 = 1 AND 部位ｺｰﾄﾞ = ? AND 仕上ｺｰﾄﾞ = ? AND 枝番 = ? "
                                   "AND キー１ = ? AND キー２ = ?"),
                    {Value(mainKam), Value(detailSyukei(mainSyu)), Value(r[col::HyoBui]), Value(r[col::HyoShiage]),
                     Value(intOr0(r[col::HyoEda])), Value(intOr0(r[col::Key1])), Value(intOr0(r[col::Key2]))});
        }

        // 9.7 A changed finish main row into its finish-list line, the
        // take-off lines and the by-part columns.
        if (main && wk == 10 && (r[col::Upd] == u"1" || r[col::Upd] == u"2") && r[col::HyoShiage].trimmed().size() > 0) {
            const QString bcode = func::SjisLeftB(mainList, 3), scode = func::SjisMidBRest(mainList, 4);
            const int line = int(intOr0(r[col::HyoEda]));
            if (!listLines)
                listLines = readListLines();
            const auto found = listLines->constFind(lineKey(bcode, scode, line));
            bool matched = false;
            if (found != listLines->constEnd()) {
                const QStringList& expect = *found;
                auto norm = [](const QString& s) { return s.trimmed().isEmpty() ? QStringLiteral("   ") : pad3(s); };
                const QString org = r[col::OrgShiageCd], orgK = r[col::OrgKikakuCd];
                QString kbun = expect[3].trimmed().isEmpty()
                                   ? (expect[4].trimmed().isEmpty() ? QStringLiteral("   ") : norm(expect[1]))
                                   : pad3(expect[3]);
                if (kbun == u"   " && !func::SjisLeftB(orgK, 3).trimmed().isEmpty() && !expect[4].trimmed().isEmpty())
                    kbun = QStringLiteral("000");
                const QString zk = expect[1].trimmed().isEmpty() && func::SjisLeftB(org, 3).trimmed().isEmpty()
                                       ? QStringLiteral("   ")
                                       : pad3(expect[1]);
                matched = norm(expect[0]) == r[col::OrgBashoCd] && zk == func::SjisLeftB(org, 3) &&
                          norm(expect[2]) == func::SjisMidBRest(org, 4, 3) && kbun == func::SjisLeftB(orgK, 3) &&
                          norm(expect[4]) == func::SjisMidBRest(orgK, 4, 3) &&
                          expect[5].trimmed() == r[col::OrgBasho].trimmed() && expect[6].trimmed() == r[col::OrgShiage].trimmed() &&
                          expect[7].trimmed() == r[col::OrgKikaku].trimmed() && expect[8].trimmed() == r[col::OrgKamoku].trimmed() &&
                          expect[9].trimmed() == r[col::OrgSyukei].trimmed();
                if (matched)
                    out.lines.push_back({bcode, scode, line, expect});
            }
            if (matched) {
                auto code3 = [](const QString& s) { return s.trimmed().isEmpty() ? QStringLiteral("   ") : s; };
                const QString bashoCd = code3(r[col::BashoCd]);
                const QString z1 = code3(func::SjisLeftB(r[col::ZairyoCd], 3)), z2 = code3(func::SjisMidBRest(r[col::ZairyoCd], 4, 3));
                const QString k1 = code3(func::SjisLeftB(r[col::KikakuCd], 3)), k2 = code3(func::SjisMidBRest(r[col::KikakuCd], 4, 3));
                const QString s2 = mainSyu.mid(1, 2);
                const QString detailCol = Mkamoku::GetSaimokuColName(r[col::NaigaiSum].trimmed(), r[col::SKbnSum].trimmed(), sKbnList_);
                const Params names{Value(bashoCd), Value(basho), Value(z1), Value(z2), Value(shiage), Value(k1), Value(k2), Value(kikaku)};
                QStringList cols = nameColumns;
                Params lp = names;
                if (!detailCol.isEmpty()) {
                    cols << detailCol << detailCol + QStringLiteral("枝番");
                    lp.push_back(Value(saimoku));
                    lp.push_back(Value(intOr0(eda)));
                }
                cols << QStringLiteral("振替科目") << QStringLiteral("集計ｺｰﾄﾞ") << QStringLiteral("単価") << QStringLiteral("備考")
                     << QStringLiteral("科目別集計編集ﾌﾗｸﾞ");
                lp.insert(lp.end(), {Value(mainKam), Value(s2), Value(numOr0(r[col::Tanka])), Value(kyotu::DelCrLf(r[col::Biko])),
                                     Value(QStringLiteral("1"))});
                keyed("finish list", QStringLiteral("O_仕上ﾘｽﾄB1"),
                      {QStringLiteral("仕上表部位ｺｰﾄﾞ"), QStringLiteral("仕上表仕上ｺｰﾄﾞ"), QStringLiteral("枝番")},
                      {Value(bcode), Value(scode), Value(line)}, cols, lp);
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
                    const QString n = block < 10 ? QString::number(block) : platform::textfold::toFullWidth(QString::number(block));
                    QStringList axisCols;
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
            if (auto refusal = planFittingNames(r, shiage, out)) {
                refusal->row = int(i) + 1;
                refusal->column = col::Shiage;
                out = SavePlan{};
                return refusal;
            }
        // 9.9
        if (!isSep(saimoku)) {
            bool ok = false;
            const int n = saimoku.trimmed().toInt(&ok);
            if (ok)
                lastDetail = n;
        }
        prevRow = r;
        havePrev = true;
    }
    // 10. The other rows of the edited sources (summary types with 内外 or
    // 仕上区分 levels), then the last group's untouched details.
    if (defaultClasses_ && kamSumType_ >= 3 && kamSumType_ <= 6 && !chgRows_.empty()) {
        out.records = chgRows_;
        Stmt st{"source rows", QString(), {}};
        st.srcWrite = true;
        out.stmts.push_back(std::move(st));
    }
    if (saimokuChgFlg == 1 && havePrev)
        renum(prevRow, prevRow);
    // 7. The rows waiting in the move buffer take their twins' values, which
    // the database holds from now on.
    out.buffer = buffer_;
    {
        static const int org[] = {col::OrgKamoku, col::OrgSyukei, col::OrgBashoCd, col::OrgBasho, col::OrgBui,
                                  col::OrgShiageCd, col::OrgShiage, col::OrgKikakuCd, col::OrgKikaku, col::OrgSaimoku,
                                  col::OrgSaiTatMok, col::OrgSaiEda, col::OrgSpecOrder, col::OrgTaniCd};
        static const std::pair<int, int> take[] = {{col::BashoCd, col::OrgBashoCd},   {col::Basho, col::OrgBasho},
                                                   {col::BuiTategu, col::OrgBui},     {col::ZairyoCd, col::OrgShiageCd},
                                                   {col::Shiage, col::OrgShiage},     {col::KikakuCd, col::OrgKikakuCd},
                                                   {col::Kikaku, col::OrgKikaku},     {col::EditSaimoku, col::OrgSaimoku},
                                                   {col::SaiTatMok, col::OrgSaiTatMok}, {col::SaiEda, col::OrgSaiEda},
                                                   {col::SpecOrder, col::OrgSpecOrder}, {col::Tanka, col::OrgTanka},
                                                   {col::Biko, col::OrgBiko}};
        QString lastKam, lastSyu;
        for (KamRow& b : out.buffer) {
            const auto twin = std::find_if(rows.begin(), rows.end(), [&](const KamRow& r) {
                return std::all_of(std::begin(org), std::end(org), [&](int c) { return r[c] == std::as_const(b)[c]; });
            });
            if (twin == rows.end())
                continue;
            const KamRow& t = *twin;
            if (t.isMain()) {
                lastKam = t.kamoku();
                lastSyu = t.syukei();
            }
            b[col::Kamoku] = t[col::Kamoku];
            b[col::Syukei] = t[col::Syukei];
            b[col::OrgKamoku] = lastKam;
            b[col::OrgSyukei] = lastSyu;
            for (const auto& [c, o] : take)
                b[c] = b[o] = t[c];
        }
    }
    // The grid after the save: the node's own rows, moved rows gone.
    for (KamRow& r : rows) {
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
        const bool moved = pad3(func::SjisLeftB(r[col::Syumoku], 3)) != key_[1] || pad3(curKam) != key_[size_t(kl)] ||
                           (curSyu.trimmed().isEmpty() ? QStringLiteral("000") : pad3(curSyu)) != key_[size_t(kl + 1)];
        if (!moved)
            kept.push_back(r);
    }
    out.rows = std::move(kept);
    add("end", QString(), {});
    return std::nullopt;
}

void Editor::commit(const SavePlan& p)
{
    if (p.empty())
        return;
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
            for (const LineCheck& l : p.lines)
                if (now.value(lineKey(l.bui, l.shiage, l.eda)) != l.expect)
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
            if (!inserted && std::strcmp(s.step, "delete") != 0) {
                probe("rows");
                project_.bulkInsert(kTable, kInsertColumns, p.inserts);
                inserted = true;
            }
            if (!s.table.isEmpty()) {
                auto g = std::find_if(groups.begin(), groups.end(), [&](const Group& x) {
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
    for (const char16_t* k : {u"内", u"外", u"雑", u"無"})
        for (int n = 1; n <= 9; ++n)
            details << QStringLiteral("細目") + QString::fromUtf16(k) + QChar(u'０' + n);
    QStringList cols = texts;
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
        for (int i = 0; i < 3; ++i)
            values.push_back(rs->value(cols.size() + i));
        for (int i = 0; i < cols.size(); ++i) {
            const Value v = rs->value(i);
            const bool branch = cols[i].endsWith(QStringLiteral("枝番"));
            if (branch && v.isNull())
                continue;
            sets << cols[i];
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
        platform::db::updateByKeys(project_, u, rows);
    }
}

std::optional<Refusal> Editor::save()
{
    SavePlan p;
    try {
        if (auto r = plan(p))
            return r;
        if (p.empty())
            return std::nullopt;
        commit(p);
    } catch (const platform::Error& e) {
        return Refusal{e.description(), mb::Critical};
    }
    rows_ = std::move(p.rows);
    buffer_ = std::move(p.buffer);
    rowCnt_ = int(rows_.size());
    groupSum();
    editFlg1 = 0;
    history_.clear();
    gen_ = 0;
    history_.push_back(rows_);
    if (after_)
        after_->committed();
    return std::nullopt;
}

// ------------------------------------------------------------------ close

bool Editor::lastEditor(bool* mustRun)
{
    bool last = false;
    platform::db::inLockedTransaction(project_, kTree, [&] {
        releaseNodes();
        const Params marker{Value(markerCode_)};
        const QString where = QStringLiteral("階層ｺｰﾄﾞ = 1 AND 集計ｺｰﾄﾞ1 = ? AND 集計ｺｰﾄﾞ2 = '000' AND 集計ｺｰﾄﾞ3 = '000' "
                                             "AND 集計ｺｰﾄﾞ4 = '000' AND 集計ｺｰﾄﾞ5 = '000' AND 集計ｺｰﾄﾞ6 = '000'");
        if (editFlg0 == 1)
            project_.execute(QStringLiteral("UPDATE 科目鑑 SET ＬＯＧＩＮ = ? WHERE %1").arg(where),
                             {Value(settings_.login), Value(markerCode_)});
        if (auto rs = project_.query(QStringLiteral("SELECT ＬＯＧＩＮ FROM 科目鑑 WHERE %1").arg(where), marker); !rs->eof())
            if (!txt(rs->value(0)).trimmed().isEmpty())
                editFlg0 = 1;
        const Value others = project_.scalar(
            QStringLiteral("SELECT COUNT(*) FROM 科目鑑 WHERE ＬＯＧＩＮ IS NOT NULL AND LTRIM(RTRIM(ＬＯＧＩＮ)) <> '' AND NOT (%1)").arg(where),
            marker);
        if (others.toInt() > 0) {
            editFlg0 = 0;
            return;
        }
        project_.execute(QStringLiteral("UPDATE 科目鑑 SET ＬＯＧＩＮ = ''"));
        last = true;
    });
    if (mustRun)
        *mustRun = last && editFlg0 == 1;
    return last;
}

void Editor::changeOrder(const NodeOrder& order)
{
    order.save(project_);
    bool free = true;
    for (auto rs = project_.query(QStringLiteral("SELECT ＬＯＧＩＮ FROM 科目鑑 WHERE ＬＯＧＩＮ IS NOT NULL AND LTRIM(RTRIM(ＬＯＧＩＮ)) <> ''"));
         !rs->eof(); rs->moveNext())
        if (txt(rs->value(0)).trimmed() != settings_.login)
            free = false;
    if (free)
        host_.rebuildTree(project_);
    loadLists();
    for (auto& k : key_)
        k = QStringLiteral("000");
    detail_ = false;
    rows_.clear();
    rowCnt_ = 0;
    starts_.clear();
    history_.assign(1, rows_);
    gen_ = 0;
    editFlg0 = 1;
}

void Editor::seqRenum()
{
    struct Key {
        std::array<QString, 6> codes;
        qint64 order;
    };
    std::vector<std::pair<Key, int>> out;
    QString prev;
    int counter = 0;
    for (auto rs = project_.query(QStringLiteral("SELECT 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 集計ｺｰﾄﾞ4, 集計ｺｰﾄﾞ5, 集計ｺｰﾄﾞ6, 出力順, "
                                                 "細目規格出力順, 内外区分ｺｰﾄﾞ集計用, 仕上区分ｺｰﾄﾞ集計用, 細目 FROM 科目別集計 "
                                                 "ORDER BY 集計ｺｰﾄﾞ1, 集計ｺｰﾄﾞ2, 集計ｺｰﾄﾞ3, 集計ｺｰﾄﾞ4, 集計ｺｰﾄﾞ5, 集計ｺｰﾄﾞ6, 出力順"));
         !rs->eof(); rs->moveNext()) {
        Key k;
        QString group;
        for (int i = 0; i < 6; ++i) {
            k.codes[size_t(i)] = txt(rs->value(i));
            group += k.codes[size_t(i)] + u'|';
        }
        k.order = intOr0(txt(rs->value(6)));
        group += txt(rs->value(8)) + u'|' + txt(rs->value(9)) + u'|' + txt(rs->value(10));
        if (intOr0(txt(rs->value(7))) == 0 && (out.empty() || group != prev)) {
            ++counter;
            prev = group;
        }
        out.push_back({k, counter});
    }
    platform::db::inLockedTransaction(project_, kTable, [&] {
        for (const auto& [k, seq] : out) {
            probe("seq");
            project_.execute(QStringLiteral("UPDATE 科目別集計 SET SEQ = ? WHERE 集計ｺｰﾄﾞ1 = ? AND 集計ｺｰﾄﾞ2 = ? AND 集計ｺｰﾄﾞ3 = ? "
                                            "AND 集計ｺｰﾄﾞ4 = ? AND 集計ｺｰﾄﾞ5 = ? AND 集計ｺｰﾄﾞ6 = ? AND 出力順 = ?"),
                             {Value(seq), Value(k.codes[0]), Value(k.codes[1]), Value(k.codes[2]), Value(k.codes[3]),
                              Value(k.codes[4]), Value(k.codes[5]), Value(k.order)});
        }
    });
}

void Editor::tidySpecLines()
{
    // Slots 2 to 50 of every row: up to the first slot whose name and code
    // are both empty, names without line breaks and right-trimmed.
    platform::db::inLockedTransaction(project_, QStringLiteral("O_仕上ﾘｽﾄB2"), [&] {
        for (const QString& table : {QStringLiteral("O_仕上ﾘｽﾄB2"), QStringLiteral("P_仕上ﾘｽﾄB2")}) {
            QStringList cols;
            for (int n = 2; n <= 50; ++n) {
                const QString w = platform::textfold::toFullWidth(QString::number(n));
                cols << QStringLiteral("規格名称") + w << QStringLiteral("規格コード") + w;
            }
            struct Fix {
                QString bui, shiage;
                qint64 eda;
                Params values;
                int nslots;
            };
            std::vector<Fix> fixes;
            for (auto rs = project_.query(QStringLiteral("SELECT 部位コード, 仕上コード, 枝番, %1 FROM %2").arg(cols.join(u", "), table));
                 !rs->eof(); rs->moveNext()) {
                Fix f{txt(rs->value(0)), txt(rs->value(1)), intOr0(txt(rs->value(2))), {}, 0};
                bool changed = false;
                for (int n = 0; n < 49; ++n) {
                    const QString name = txt(rs->value(3 + 2 * n)), code = txt(rs->value(4 + 2 * n));
                    const QString cleanName = rtrim(kyotu::DelCrLf(name)), cleanCode = rtrim(code);
                    if (cleanName.isEmpty() && cleanCode.isEmpty())
                        break;
                    changed = changed || cleanName != name || cleanCode != code;
                    f.values.push_back(Value(cleanName));
                    f.values.push_back(Value(cleanCode));
                    ++f.nslots;
                }
                if (changed)
                    fixes.push_back(std::move(f));
            }
            for (Fix& f : fixes) {
                QStringList sets;
                for (int n = 0; n < f.nslots; ++n)
                    sets << cols[n * 2] + QStringLiteral(" = ?") << cols[n * 2 + 1] + QStringLiteral(" = ?");
                f.values.insert(f.values.end(), {Value(f.bui), Value(f.shiage), Value(f.eda)});
                probe("tidy");
                project_.execute(QStringLiteral("UPDATE %1 SET %2 WHERE 部位コード = ? AND 仕上コード = ? AND 枝番 = ?")
                                     .arg(table, sets.join(u", ")),
                                 f.values);
            }
        }
    });
}

} // namespace summaries::cost_item_editor

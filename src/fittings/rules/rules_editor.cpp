#include "fittings/rules/rules_editor.h"

#include "platform/messages.h"

#include <cmath>

namespace fittings::rules {

namespace mb = platform::mb;

BaisuFormatted Baisu_Format(const QString& text)
{
    BaisuFormatted r;
    QString t = text.trimmed();
    bool ok = false;
    t.toDouble(&ok);
    if (!ok || t.isEmpty()) {
        r.text = text;
        return r;
    }
    if (!t.contains(u'.'))
        t += QStringLiteral(".0");
    else if (t.endsWith(u'.'))
        t += u'0';
    // Through a number and back: leading and trailing zeros go.
    const double v = t.toDouble();
    QString n = QString::number(v, 'f', 10);
    while (n.endsWith(u'0'))
        n.chop(1);
    if (n.endsWith(u'.'))
        n += u'0';
    // Further decimals are cut, not rounded.
    const qsizetype dot = n.indexOf(u'.');
    if (dot >= 0 && n.size() - dot - 1 > 1)
        n.truncate(dot + 2);
    if (std::fabs(v) >= 1000) {
        r.ok = false;
        r.text.clear();
        return r;
    }
    r.text = n;
    return r;
}

int OverlongContinuation(const platform::GridModel& g)
{
    int run = 0;
    for (int r = 1; r <= g.lastDataRow(); ++r) {
        if (g.text(RuleCol::Class, r).trimmed().isEmpty()) {
            if (++run >= 50)
                return r;
        } else {
            run = 0;
        }
    }
    return 0;
}

RulesEditor::RulesEditor(Connection& db, store::CodeNames names) : names_(std::move(names)), store_(db, names_) {}

RuleKey RulesEditor::keyOf(int tab) const
{
    const TabControls& c = controls_[size_t(tab)];
    return KeyOf(tab, c.naigai, c.costItem, c.summary, QString::number(c.shape), c.door);
}

void RulesEditor::load()
{
    for (int i = 0; i < 2; ++i)
        store_.Kanren_Read(tabs_[size_t(i)], keyOf(i));
    shown_ = 0;
}

bool RulesEditor::Chk_MultiKikaku(int tab)
{
    platform::GridModel& g = *tabs_[size_t(tab)].grid;
    if (const int row = OverlongContinuation(g)) {
        g.setActiveCell(1, row);
        platform::msgBox(QStringLiteral("複数規格行が４９行を超えています。"), mb::Question, QStringLiteral("確認"));
        return false;
    }
    return true;
}

bool RulesEditor::DB_Update(int tab)
{
    if (!Chk_MultiKikaku(tab))
        return false;
    RuleTab& t = tabs_[size_t(tab)];
    if (!store_.Kanren_Write(t))
        t.grid->clearAll();
    store_.Kanren_Read(t, keyOf(tab));
    return true;
}

bool RulesEditor::showTab(int tab)
{
    if (tab == shown_)
        return true;
    if (!DB_Update(shown_))
        return false;
    shown_ = tab;
    KanrenStore::Kanren_KeySet(tabs_[size_t(tab)], tabs_[size_t(tab)].stored);
    return true;
}

bool RulesEditor::close(bool byButton)
{
    if (byButton && !Chk_MultiKikaku(shown_))
        return false;
    return store_.Kanren_WriteClose(tabs_[size_t(shown_)], keyOf(shown_));
}

QString RulesEditor::KamokuCode(const QString& typed)
{
    const QString t = typed.left(3).trimmed();
    if (t.isEmpty())
        return QStringLiteral("   ");
    const QString c = t.rightJustified(3, u'0');
    return c == u"000" ? QStringLiteral(" ") : c;
}

QString RulesEditor::ShukeiCode(const QString& typed)
{
    const QString t = typed.left(2).trimmed();
    return t.isEmpty() ? QStringLiteral("  ") : t.rightJustified(2, u'0');
}

void RulesEditor::leaveCell(int tab, int col, int row)
{
    platform::GridModel& g = *tabs_[size_t(tab)].grid;
    const QString t = g.text(col, row);
    switch (col) {
    case RuleCol::Unit: g.setText(RuleCol::UnitName, row, names_.taniName(t.trimmed())); break;
    case RuleCol::CostItem: {
        const QString code = KamokuCode(t);
        g.setText(col, row, code);
        g.setText(RuleCol::CostItemName, row, names_.kamokuName(code.trimmed()));
        break;
    }
    case RuleCol::Summary: {
        const QString code = ShukeiCode(t);
        g.setText(col, row, code);
        g.setText(RuleCol::SummaryName, row, names_.syukeiName(g.text(RuleCol::CostItem, row).trimmed(), code.trimmed()));
        break;
    }
    case RuleCol::Formula: {
        // A zero before every dot that begins a number.
        QString f;
        for (qsizetype i = 0; i < t.size(); ++i) {
            if (t[i] == u'.' && (i == 0 || !t[i - 1].isDigit()))
                f += u'0';
            f += t[i];
        }
        g.setText(col, row, f);
        break;
    }
    case RuleCol::Multiplier: {
        const BaisuFormatted b = Baisu_Format(t);
        g.setText(col, row, b.text);
        if (!b.ok) {
            g.setActiveCell(col, row);
            platform::msgBox(QStringLiteral("1000以上の値は入力できません。(入力範囲0～999.9)"), mb::OKOnly,
                             QStringLiteral("%1行: 入力エラー").arg(row));
        }
        break;
    }
    default: break;
    }
}

} // namespace fittings::rules

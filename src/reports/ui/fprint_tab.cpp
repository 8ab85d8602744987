// What the print window's tabs share: the cost-item range grid, the
// window's context (builders, list fillers, the report table) and the
// rules of a plain range and a comparison.
#include "reports/ui/fprint_p.h"

namespace reports_ui {

// Gives an empty string when nothing is selected, so two lists without a selection compare as
// equal.
QString shown(const QComboBox* c) { return c->currentIndex() >= 0 ? c->currentText() : QString(); }

// Replaces the entries and leaves nothing selected; the final -1 is needed because Qt selects the
// first item added to an empty combo box. Signals are blocked throughout, so callers must run any
// dependent rule themselves.
void setList(QComboBox* c, const List& entries)
{
    const QSignalBlocker block(c);
    c->clear();
    for (const ListEntry& e : entries)
        c->addItem(e.text, e.data);
    c->setCurrentIndex(-1);
}

// Row 0 is the blank row, so it gives 0 just as no selection does. For example, index 0 returns 0
// whatever data it carries, while index 2 with data 5 returns 5.
int dataOf(const QComboBox* c) { return c->currentIndex() > 0 ? c->currentData().toInt() : 0; }

// Moves the end list when FollowIndex() returns an index and otherwise leaves it alone. Signals
// are not blocked, so the end list's own handlers run before this returns.
void fromTo(QComboBox* from, QComboBox* to)
{
    if (const auto i = FPrint_logic::FollowIndex(from->currentIndex(), to->currentIndex(), to->count()))
        to->setCurrentIndex(*i);
}

void tellListError(const platform::Error& e)
{
    platform::msgBox(QString::number(e.number()) + QStringLiteral(" ") + e.description(), mb::Critical,
                     QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"));
}

// Lays out each inner vector as one line of widgets. Adding the lines to the frame's layout makes
// the frame their parent, whatever parent they were created with.
QFrame* reportFrame(QWidget* parent, const std::vector<std::vector<QWidget*>>& rows)
{
    auto* f = new QFrame(parent);
    f->setFrameShape(QFrame::StyledPanel);
    auto* v = new QVBoxLayout(f);
    v->setContentsMargins(4, 2, 4, 2);
    v->setSpacing(2);
    for (const auto& row : rows) {
        auto* h = new QHBoxLayout;
        h->setSpacing(4);
        for (QWidget* w : row)
            h->addWidget(w);
        h->addStretch();
        v->addLayout(h);
    }
    return f;
}

// ---- KamokuGrid ----

KamokuGrid::KamokuGrid(const QString& name, int maxRows, QWidget* parent) : QWidget(parent)
{
    setObjectName(name);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(1);
    for (int r = 1; r <= maxRows; ++r) {
        auto* c = new QComboBox(this);
        c->setObjectName(QStringLiteral("%1_row%2").arg(name).arg(r));
        c->setMinimumWidth(150);
        l->addWidget(c);
        combos_.push_back(c);
        connect(c, &QComboBox::currentIndexChanged, this, [this, r] { emit chosen(r); });
    }
    l->addStretch();
    setRowCount(maxRows);
}

// Limits the count to the rows that were built and only hides the rest. Hidden rows remain
// reachable through row(), code() and fill().
void KamokuGrid::setRowCount(int rows)
{
    rows_ = std::clamp(rows, 0, int(combos_.size()));
    for (int i = 0; i < int(combos_.size()); ++i)
        combos_[size_t(i)]->setVisible(i < rows_);
}

QComboBox* KamokuGrid::row(int r) const
{
    return r >= 1 && r <= int(combos_.size()) ? combos_[size_t(r - 1)] : nullptr;
}

// An empty string means no such row or no selection, which differs from the blank entry with its
// code 000.
QString KamokuGrid::code(int r) const
{
    QComboBox* c = row(r);
    if (!c || c->currentIndex() < 0)
        return QString();
    return c->currentData().toString();
}

void KamokuGrid::fill(int r, const std::vector<std::pair<QString, QString>>& entries)
{
    QComboBox* c = row(r);
    if (!c)
        return;
    const QSignalBlocker block(c);
    c->clear();
    // Leaving before the blank entry is added keeps the combo box truly empty. hasEntries() then
    // returns false and LockKamokuYoso() locks the row; a lone blank entry would keep it open.
    if (entries.empty())
        return;
    c->addItem(QString(), QStringLiteral("000"));
    for (const auto& [name, code] : entries)
        c->addItem(name, code);
    c->setCurrentIndex(-1);
}

void KamokuGrid::lock(int r, bool locked)
{
    if (QComboBox* c = row(r)) {
        c->setEnabled(!locked);
        QPalette p = c->palette();
        p.setColor(QPalette::Text, locked ? QColor(Qt::gray) : palette().color(QPalette::WindowText));
        c->setPalette(p);
    }
}

// A row that does not exist counts as locked, so callers may ask beyond the last row.
bool KamokuGrid::locked(int r) const
{
    QComboBox* c = row(r);
    return !c || !c->isEnabled();
}

bool KamokuGrid::hasEntries(int r) const
{
    QComboBox* c = row(r);
    return c && c->count() > 0;
}

// ---- the context ----

FPrintContext::FPrintContext(QWidget& window, app::OpenProject& project, const FPrint_logic::ScreenOptions& opt,
                             const bool& loading, QHash<QString, QWidget*>& controls,
                             const mdlACT::ReportRegistry* registry)
    : QObject(&window), project(project), opt(opt), loading(loading), window_(window), controls_(controls),
      registry_(registry)
{}

// Without a registry no box passes. A box listed among the numbered reports passes if its program
// is registered, and a box that is not listed there passes as it is.
bool FPrintContext::registered(const QString& box) const
{
    if (!registry_)
        return false;
    for (const auto& r : FPrint_logic::NumberedReports())
        if (r.box == box)
            return registry_->contains(mdlACT::ReportRegistry::programPath(r.program));
    return true;
}

void FPrintContext::enableBox(QCheckBox* box, bool on) const { box->setEnabled(on && registered(box->objectName())); }

// The range test comes first because it guards the index: 0 or 4 gives false without touching the
// array.
bool FPrintContext::hasClasses(int naigai) const
{
    return naigai >= 1 && naigai <= 3 && !opt.shiageKbnList[size_t(naigai)].empty();
}

// Turns a floor choice into the value the room query takes. With kaiSiji 2 it is the entry's
// number, so data 3 gives "3"; otherwise it is the first two characters shown. No selection or the
// blank row gives an empty string.
QString FPrintContext::floorValue(const QComboBox* c) const
{
    if (c->currentIndex() <= 0)
        return QString();
    if (opt.kaiSiji == QStringLiteral("2"))
        return QString::number(c->currentData().toInt());
    return c->currentText().left(2);
}

// Gives both lists the same floors with nothing selected. If the query fails, the error is shown
// and both lists end up empty, so old floors do not linger.
void FPrintContext::fillKai(QComboBox* from, QComboBox* to, int naigai, int kbn, Source source) const
{
    List entries;
    try {
        entries = FPrint_logic::FillKaiCombo(project.connection(), naigai, kbn, source, opt.kaiSiji);
    } catch (const platform::Error& e) {
        tellListError(e);
    }
    setList(from, entries);
    setList(to, entries);
}

void FPrintContext::fillHeya(QComboBox* from, QComboBox* to, int naigai, int kbn, const QString& f, const QString& t,
                             Source source, bool reselect) const
{
    // Must be read before setList() below clears both boxes.
    const QString shownFrom = shown(from), shownTo = shown(to);
    std::pair<List, List> lists;
    try {
        lists = FPrint_logic::FillHeyaCombo(project.connection(), naigai, kbn, f, t, source, opt.kaiSiji);
    } catch (const platform::Error& e) {
        tellListError(e);
    }
    setList(from, lists.first);
    setList(to, lists.second);
    if (reselect) {
        const QSignalBlocker b1(from), b2(to);
        // A room that is no longer listed makes findText() return -1, which leaves the box without
        // a selection.
        if (!shownFrom.isEmpty())
            from->setCurrentIndex(from->findText(shownFrom));
        if (!shownTo.isEmpty())
            to->setCurrentIndex(to->findText(shownTo));
    }
}

// The object name is the key, so it must be set beforehand, and a second control with the same
// name would replace the first.
void FPrintContext::add(QWidget* control) { controls_.insert(control->objectName(), control); }

QCheckBox* FPrintContext::check(QWidget* owner, const QString& name, const QString& caption)
{
    auto* c = new QCheckBox(caption, owner);
    c->setObjectName(name);
    add(c);
    return c;
}

QComboBox* FPrintContext::combo(QWidget* owner, const QString& name)
{
    auto* c = new QComboBox(owner);
    c->setObjectName(name);
    c->setMinimumWidth(90);
    add(c);
    return c;
}

QLineEdit* FPrintContext::text(QWidget* owner, const QString& name, bool digitsOnly)
{
    auto* e = new QLineEdit(owner);
    e->setObjectName(name);
    e->setMaximumWidth(60);
    if (digitsOnly)
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 ]*")), e));
    add(e);
    return e;
}

QPushButton* FPrintContext::button(QWidget* owner, const QString& name, const QString& caption)
{
    auto* b = new QPushButton(caption, owner);
    b->setObjectName(name);
    add(b);
    return b;
}

// Copies the buddy's enabled state once and then watches the buddy, so the caption greys together
// with its control without any rule having to mention it.
QLabel* FPrintContext::label(QWidget* owner, const QString& caption, QWidget* buddy)
{
    auto* l = new QLabel(caption, owner);
    if (buddy) {
        l->setBuddy(buddy);
        l->setEnabled(buddy->isEnabled());
        buddy->installEventFilter(this);
    }
    return l;
}

// Passes a control's enabled change on to the labels that have it as buddy. It searches the whole
// window, so a label is found in whatever frame it was laid out. The event itself is handed to the
// base class and goes on to the control.
bool FPrintContext::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::EnabledChange)
        if (auto* w = qobject_cast<QWidget*>(watched))
            for (QLabel* l : window_.findChildren<QLabel*>())
                if (l->buddy() == w)
                    l->setEnabled(w->isEnabled());
    return QObject::eventFilter(watched, e);
}

// ---- the tab ----

FPrintTab::FPrintTab(FPrintContext& context, FPrintControls& controls, FPrintFlags& flags)
    : x_(context), c_(controls), f_(flags)
{}

bool FPrintTab::loading() const { return x_.loading; }

QCheckBox* FPrintTab::check(const QString& name, const QString& caption) { return x_.check(this, name, caption); }

QComboBox* FPrintTab::combo(const QString& name) { return x_.combo(this, name); }

QLineEdit* FPrintTab::text(const QString& name, bool digitsOnly) { return x_.text(this, name, digitsOnly); }

QLabel* FPrintTab::label(const QString& caption, QWidget* buddy) { return x_.label(this, caption, buddy); }

QPushButton* FPrintTab::button(const QString& name, const QString& caption) { return x_.button(this, name, caption); }

// Wires a report box to its flag and range. The lambdas copy their captures because the arguments
// are gone when a signal fires, but flag stays a pointer and must outlive the tab's connections.
// Unticking the report disables the controls and keeps the range tick, so ticking it again
// restores the earlier range.
void FPrintTab::reportBox(QCheckBox* box, int* flag, QCheckBox* range, const QList<QWidget*>& controls,
                          const std::function<void()>& rangeRule)
{
    connect(box, &QCheckBox::toggled, this, [=](bool on) {
        if (flag)
            *flag = on ? 1 : 0;
        if (!range)
            return;
        range->setEnabled(on);
        if (on) {
            rangeRule();
        } else {
            for (QWidget* w : controls)
                w->setEnabled(false);
        }
    });
    if (range)
        connect(range, &QCheckBox::toggled, this, [rangeRule] { rangeRule(); });
}

void FPrintTab::plainRange(QCheckBox* report, QCheckBox* range, const QList<QWidget*>& controls)
{
    const bool on = FPrint_logic::RangeOpen(report->isChecked(), range->isChecked());
    for (QWidget* w : controls)
        w->setEnabled(on);
}

// Opens the project button and name field of a comparison. The result depends on the box being
// enabled too, so callers change that first and call this afterwards.
void FPrintTab::CheckDiff_Click(int i)
{
    QCheckBox* c = c_.CheckDiff[size_t(i)];
    const bool on = FPrint_logic::ComparisonOpen(c->isChecked(), c->isEnabled());
    c_.CommandDiff[size_t(i)]->setEnabled(on);
    c_.TextDiff[size_t(i)]->setEnabled(on);
}

} // namespace reports_ui

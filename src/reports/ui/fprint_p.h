#pragma once
// What the files of the print window (fprint*.cpp) share; private to them.
#include "app/locks.h"
#include "common/sjis_text.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "reports/selection/print_copy.h"
#include "reports/selection/window_rules.h"
#include "reports/ui/fprint.h"
#include "reports/ui/fprint_tabs.h"
#include "worktransfer/jobs.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace reports_ui {

using FPrint_logic::List;
using FPrint_logic::ListEntry;
using FPrint_logic::PrintInfoRow;
using FPrint_logic::Source;
using FPrint_logic::StoredNumber;
using FPrint_logic::StoredText;
using platform::Value;
namespace mb = platform::mb;

const QString T = QStringLiteral("ﾀｲﾌﾟ積算_");
// The value a combo shows: the text of its chosen entry, "" for none.
QString shown(const QComboBox* c);
// A list's entries, none chosen.
void setList(QComboBox* c, const List& entries);
// The item data of the chosen entry, 0 for none or the first.
int dataOf(const QComboBox* c);
// The end of a from–to pair follows its start (FPrint_logic::FollowIndex).
void fromTo(QComboBox* from, QComboBox* to);
// A list's read failed: told as the window tells every such failure.
void tellListError(const platform::Error& e);

// What the window shares with its tabs: the project and its options, the
// load in progress, the controls by name, the report table, and the
// builders and list fillers they use.
class FPrintContext : public QObject {
public:
    FPrintContext(QWidget& window, app::OpenProject& project, const FPrint_logic::ScreenOptions& opt,
                  const bool& loading, QHash<QString, QWidget*>& controls, const mdlACT::ReportRegistry* registry);

    app::OpenProject& project;
    const FPrint_logic::ScreenOptions& opt;
    const bool& loading;

    // Whether the report table has the program of a numbered report box.
    bool registered(const QString& box) const;
    // A report box enabled when `on` and its program is in the table.
    void enableBox(QCheckBox* box, bool on) const;
    // Whether the project has finish classes for a 内外 (1..3).
    bool hasClasses(int naigai) const;
    // The stored form of a chosen floor ("" for none or the first entry).
    QString floorValue(const QComboBox* c) const;
    void fillKai(QComboBox* from, QComboBox* to, int naigai, int kbn, Source source) const;
    void fillHeya(QComboBox* from, QComboBox* to, int naigai, int kbn, const QString& f, const QString& t,
                  Source source, bool reselect) const;

    // The builders: each control named and registered, parented to `owner`.
    QCheckBox* check(QWidget* owner, const QString& name, const QString& caption);
    QComboBox* combo(QWidget* owner, const QString& name);
    QLineEdit* text(QWidget* owner, const QString& name, bool digitsOnly);
    QPushButton* button(QWidget* owner, const QString& name, const QString& caption);
    void add(QWidget* control);
    // A caption enabled and disabled with its buddy.
    QLabel* label(QWidget* owner, const QString& caption, QWidget* buddy);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QWidget& window_;
    QHash<QString, QWidget*>& controls_;
    const mdlACT::ReportRegistry* registry_;
};

// One report's frame: a row of controls, and more rows when given.
QFrame* reportFrame(QWidget* parent, const std::vector<std::vector<QWidget*>>& rows);

} // namespace reports_ui

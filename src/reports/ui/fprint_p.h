#pragma once
// What the files of the print window (fprint*.cpp) share; private to them.
#include "reports/ui/fprint.h"


#include "app/locks.h"
#include "common/sjis_text.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "reports/selection/print_copy.h"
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

// ---- the calculation sheets' floor and room ranges ----

struct FPrint::Sheet {
    QCheckBox* report;
    QCheckBox* range;
    QComboBox* naigai;
    QComboBox* kbn;
    QComboBox* floorFrom;
    QComboBox* floorTo;
    QComboBox* roomFrom;
    QComboBox* roomTo;
    QLineEdit* start;
    Source source;
    bool timber;
};

} // namespace reports_ui

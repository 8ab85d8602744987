#pragma once
// What the files of the older fittings window (data_c1s2*.cpp) share;
// private to them: the panels and the helpers of more than one of them.
#include "fittings/older/ui/data_c1s2.h"
#include "fittings/older/ui/data_c1s2_code_lists.h"
#include "fittings/older/ui/data_c1s2_copy_buffers.h"
#include "fittings/older/ui/data_c1s2_edit_area.h"
#include "fittings/older/ui/data_c1s2_list.h"
#include "fittings/older/ui/data_c1s2_menus.h"
#include "fittings/older/ui/data_c1s2_specs.h"
#include "fittings/older/ui/data_c1s2_surroundings.h"


#include "app/appstate.h"
#include "app/code_names.h"
#include "app/serverconn.h"
#include "app/editflags.h"
#include "app/locks.h"
#include "common/ui/inp_seqno.h"
#include "common/pickers.h"
#include "common/rounding.h"
#include "common/sjis_text.h"
#include "fittings/editor/area_formulas.h"
#include "masters/pickers/kikaku.h"
#include "platform/grid/gridmodel.h"
#include "platform/error.h"
#include "platform/messages.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QHash>
#include <QKeyEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QAction>
#include <QMdiArea>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMenuBar>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPolygon>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QValidator>
#include <optional>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>
#include <optional>

namespace fittings::older::ui {

namespace mb = platform::mb;

const QString kOcTitle = QStringLiteral("確認");
// Locked and display-only cells; a specification name without and with
// further specification lines.
const QColor kOcKeptBack(224, 224, 224);
const QColor kOcNoLines(128, 255, 128);
const QColor kOcLines(128, 255, 255);
// 編集: a list row's further specification lines 2 to 20, kept on its spec
// name cell once read (the 19 codes, then the 19 names) and whether the
// specification window changed them.
constexpr int kOcLinesRole = Qt::UserRole + 1;
constexpr int kOcLinesEditedRole = Qt::UserRole + 2;
constexpr int kOcBlankRows = 20;
// The drop-down words of the 形 and 分類 cells, a blank first.
QStringList ocShapeItems();
QStringList ocClassItems();
// The four body shapes drawn: a plain leaf of W x H (0), the leaf less a
// corner of A x B at the top left (1) or the top right (2), and a leaf of
// W x (H - B) under a part of A x B (3).
QPixmap ocShapePicture(int picture);
// The stored code of a unit typed by its name (as the unit master names
// it, exactly); nothing when no unit has that name.
std::optional<QString> ocUnitCodeOfName(const UnitTable* units, const QString& typed);
// What a surroundings cell accepts as it is typed: a refused key leaves
// the text as it was. Blanks pass everywhere; 形 and 単位 take lower-case
// letters as upper case; 係 takes "." only as its second character. 単位
// also takes a unit's name (the beginning of one while it is typed).
class OcMeiKeyValidator : public QValidator {
public:
    OcMeiKeyValidator(int column, QObject* parent, const UnitTable* units = nullptr)
        : QValidator(parent), column_(column), units_(units)
    {
    }
    State validate(QString& input, int&) const override
    {
        if (column_ == MeiCol::Unit && units_ && !input.isEmpty()) {
            if (ocUnitCodeOfName(units_, input))
                return Acceptable;
            for (const UnitSlot& u : *units_)
                if (u.name.trimmed().startsWith(input))
                    // a code's character left alone is that code (stored upper-case)
                    return input.size() == 1 && accepts(input[0].toUpper(), 0) ? Acceptable : Intermediate;
        }
        if (column_ == MeiCol::Unit && input.size() > 1)
            return Invalid;
        if (column_ == MeiCol::Unit || column_ == MeiCol::Pattern)
            input = input.toUpper();
        for (int i = 0; i < input.size(); ++i)
            if (const QChar c = input[i]; c != QLatin1Char(' ') && !accepts(c, i))
                return Invalid;
        return Acceptable;
    }

    void fixup(QString& input) const override
    {
        if (column_ == MeiCol::Unit && input.size() == 1)
            input = input.toUpper();
    }

private:
    bool accepts(QChar c, int at) const
    {
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        switch (column_) {
        case MeiCol::Class: return c >= QLatin1Char('1') && c <= QLatin1Char('6');
        case MeiCol::Unit: return digit || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
        case MeiCol::Pattern: return c >= QLatin1Char('A') && c <= QLatin1Char('I');
        case MeiCol::Sign: return c == QLatin1Char('-');
        case MeiCol::Coefficient: return digit || (c == QLatin1Char('.') && at == 1);
        case MeiCol::Quantity:
        case MeiCol::CostItemName:
        case MeiCol::SummaryName:
        case MeiCol::Seq: return false;
        case MeiCol::MaterialName:
        case MeiCol::SpecName: return true;
        default: return digit; // sizes, count, cost item, summary
        }
    }
    int column_;
    const UnitTable* units_;
};
// What a list cell of 編集 accepts as it is typed (a refused key leaves
// the text as it was): the symbol takes the characters of one byte but X,
// lower-case letters as upper case; 形状 1 to 3; sizes digits and ".";
// 個所, 科目 and 集計 digits; 0, 1 or 2 in 内外 puts 内, 外 or 共用 in
// the cell. Names take everything.
class OcListKeyValidator : public QValidator {
public:
    OcListKeyValidator(int column, QObject* parent) : QValidator(parent), column_(column) {}
    State validate(QString& input, int& pos) const override
    {
        if (column_ == ListCol::Naigai) {
            const QChar last = input.isEmpty() ? QChar() : input.back();
            if (last >= QLatin1Char('0') && last <= QLatin1Char('2')) {
                input = NaigaiName(QString(last));
                pos = int(input.size());
                return Acceptable;
            }
            return input.isEmpty() || input == u"内" || input == u"外" || input == u"共用" ? Acceptable : Invalid;
        }
        if (column_ == ListCol::Skirting) {
            // 0 chooses the empty entry, 1 影響あり.
            const QChar last = input.isEmpty() ? QChar() : input.back();
            if (last == QLatin1Char('0') || last == QLatin1Char('1')) {
                input = last == QLatin1Char('1') ? SkirtingName() : QString();
                pos = int(input.size());
                return Acceptable;
            }
            return input.isEmpty() || SkirtingName().startsWith(input) ? Acceptable : Invalid;
        }
        if (column_ == ListCol::Symbol || column_ == ListCol::Floor)
            for (QChar& c : input)
                if (c >= QLatin1Char('a') && c <= QLatin1Char('z') && c != QLatin1Char('x'))
                    c = c.toUpper();
        for (const QChar c : input)
            if (c != QLatin1Char(' ') && !accepts(c))
                return Invalid;
        return Acceptable;
    }

private:
    bool accepts(QChar c) const
    {
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        switch (column_) {
        case ListCol::Symbol: // one-byte characters (half-width katakana too) but X
            return (c.unicode() >= 32 && c.unicode() <= 96 && c != QLatin1Char('X')) ||
                   (c.unicode() >= 0xFF61 && c.unicode() <= 0xFF9F);
        case ListCol::Shape: return c >= QLatin1Char('1') && c <= QLatin1Char('3');
        case ListCol::W:
        case ListCol::H:
        case ListCol::A:
        case ListCol::B: return digit || c == QLatin1Char('.');
        case ListCol::Floor: return digit || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
        case ListCol::FinishCode:
        case ListCol::Count:
        case ListCol::CostItem:
        case ListCol::Summary: return digit;
        default: return true; // names
        }
    }
    int column_;
};
// A grid's delegate whose open editors hand Enter to the window (which
// moves on, committing the editor as the current cell leaves it) before
// the delegate's own Enter handling, which would commit the editor a
// second time after it has gone.
class OcEnterDelegate : public QStyledItemDelegate {
public:
    OcEnterDelegate(QObject* keys, QObject* parent) : QStyledItemDelegate(parent), keys_(keys) {}

protected:
    bool eventFilter(QObject* editor, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab) &&
                keys_->eventFilter(editor, e))
                return true;
        }
        return QStyledItemDelegate::eventFilter(editor, e);
    }

    QObject* keys_;
};

void ocSet(QTableWidget* g, int row, int col, const QString& text, bool editable = true);
// The next cell of a grid after (row, col) in reading order (before it when
// backwards) that is shown and open to typing; the cell itself when none is.
std::pair<int, int> ocNextOpenCell(const QTableWidget* g, int row, int col, bool forward);
QString ocCell(const QTableWidget* g, int row, int col);

} // namespace fittings::older::ui

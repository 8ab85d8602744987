/*
 * Shows the totals of one room in a locked grid inside a modal window. The constructor does all
 * the work: it asks RoomTotals for the rows, with CacheNames supplying part and unit names from
 * the project's name buffer, and copies them into grid_ before the view is attached. Display is
 * the way in that also clears other tool windows from the screen while the dialog runs.
 */
#include "takeoff/ui/aids/room_totalization.h"

#include "app/name_kinds.h"
#include "app/open_project.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/ui/gridview.h"
#include "common/ui/placement.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace takeoff::ui {

namespace {

// Restoring and saving the placement must use the same section name, or the window would not find
// its stored place again.
const QString kSection = QStringLiteral("仕上一室集計表示位置");

QString partCacheCode(const QString& code)
{
    // Pads the trimmed code with zeros on the left to three characters: "7" becomes "007", while a
    // longer code such as "1234" is left whole.
    QString c = code.trimmed().rightJustified(3, u'0');
    return c;
}

class CacheNames : public aids::TotalNames {
public:
    // The buffer is held by reference and must outlive this object.
    explicit CacheNames(const modMstBuf::MstBuf& names) : names_(names) {}
    QString partName(const QString& code) const override
    {
        if (code.trimmed().isEmpty())
            return {};
        const QString c = partCacheCode(code);
        // The project's own name wins; the master's is looked up only when the project has none or
        // a blank one.
        const QString own = names_.getName(meisho::projectKind(meisho::NameTable::Bui), c).trimmed();
        return own.isEmpty() ? names_.getName(meisho::masterKind(meisho::NameTable::Bui), c).trimmed() : own;
    }
    QString unitName(const QString& code) const override
    {
        return code.trimmed().isEmpty() ? QString() : names_.getName(meisho::kCacheKindUnit, code.trimmed()).trimmed();
    }

private:
    const modMstBuf::MstBuf& names_;
};

} // namespace

Data_D9_RoomTotalization::Data_D9_RoomTotalization(app::OpenProject& project, long long roomKey, int kind,
                                                   QWidget* parent)
    : dialogs::ModalDialog(parent)
{
    setObjectName(QStringLiteral("Data_D9_RoomTotalization"));
    setWindowTitle(QStringLiteral("一室集計画面"));
    // At 15 twips to the pixel, 10560 / 15 = 704 and 6240 / 15 = 416.
    resize(704, 416);  // 10560 x 6240 twips
    const char* headers[] = {"部位", "仕上", "場所", "材料", "規格", "単位", "計"};
    const double widths[] = {8, 8, 12, 16, 16, 5, 10};
    for (int c = 1; c <= aids::totals::ColumnCount; ++c) {
        // Grid columns count from 1 with row 0 as the heading, while the arrays count from 0,
        // hence c - 1. Both arrays need one entry for each of the ColumnCount columns.
        grid_.setText(c, 0, QString::fromUtf8(headers[c - 1]));
        grid_.setColWidth(c, widths[c - 1]);
    }
    grid_.setLocked(platform::CellRange::all(), true);
    grid_.setProtected(true);

    std::vector<aids::TotalRow> rows;
    // Without a project database, or after a failed read, rows stays empty and the dialog opens
    // with headings only.
    if (platform::db::Connection* c = project.project()) {
        aids::TotalsOptions o;
        o.kind = kind;
        o.siageCodeSort = project.options().siageCodeSort == 1;
        try {
            rows = aids::RoomTotals(*c, roomKey, o, CacheNames(project.names()));
        } catch (const platform::Error& e) {
            platform::msgBox(e.description(), platform::mb::Critical);
        }
        // The finish column is set to the left when sorting by finish code is on, and to the right
        // otherwise.
        grid_.setHAlign(platform::CellRange::column(aids::totals::Siage),
                        o.siageCodeSort ? Qt::AlignLeft : Qt::AlignRight);
    }
    grid_.setHAlign(platform::CellRange::column(aids::totals::Kei), Qt::AlignRight);
    grid_.setMaxRows(int(rows.size()));
    for (int r = 1; r <= int(rows.size()); ++r) {
        // Row r of the grid shows rows[r - 1], but cells is indexed by the grid's own column
        // number.
        const aids::TotalRow& row = rows[size_t(r - 1)];
        for (int c = 1; c <= aids::totals::ColumnCount; ++c)
            grid_.setText(c, r, row.cells[c]);
        if (row.ruled)
            grid_.setRowTopBorder(r, platform::BorderLine{Qt::SolidLine, Qt::black});
        if (!row.cells[aids::totals::Kei].isEmpty())
            grid_.setForeColor(platform::CellRange(aids::totals::Kei, r), row.red ? Qt::red : Qt::black);
    }

    view_ = new platform::GridView(this);
    view_->setObjectName(QStringLiteral("fpSpread_RoomTotalization"));
    view_->setGridModel(&grid_);
    close_ = new QPushButton(QStringLiteral("閉じる"), this);
    close_->setObjectName(QStringLiteral("d9n_Cmd_RoomTotalization_Close"));
    connect(close_, &QPushButton::clicked, this, [this] { closeByButton(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view_);
    layout->addWidget(close_, 0, Qt::AlignRight);
    func::restorePlacement(*this, kSection, true);
}

bool Data_D9_RoomTotalization::canClose(dialogs::CloseReason)
{
    // The placement is stored on each permitted close, and nothing here can refuse one.
    func::savePlacement(*this, kSection, true);
    return true;
}

void Data_D9_RoomTotalization::Display(app::OpenProject& project, long long roomKey, int kind, QWidget* parent)
{
    QList<QWidget*> hidden;
    for (QObject* o : project.toolWindows().all())
        if (auto* w = qobject_cast<QWidget*>(o); w && w->isVisible()) {
            w->hide();
            hidden << w;
        }
    {
        // The inner block destroys the dialog before the hidden windows come back.
        Data_D9_RoomTotalization w(project, roomKey, kind, parent);
        w.showModal();
    }
    for (QWidget* w : hidden)
        w->show();
}

} // namespace takeoff::ui

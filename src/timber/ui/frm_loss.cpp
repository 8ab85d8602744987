/*
 * Fills a grid with the loss rates when built and writes the whole grid back when the dialog is
 * about to close. Row 0 holds the headings and rows 1 to 36 the records, with only the rate column
 * open to typing. Saving comes before the unlock, so the lock covers the table until the new rates
 * are written.
 */
#include "timber/ui/frm_loss.h"

#include "app/locks.h"
#include "common/key_filters.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/ui/gridview.h"
#include "timber/loss_rates.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace timber::ui {

Frm_Loss::Frm_Loss(app::AppState& s, platform::db::Connection& rates, platform::db::Connection* units, const QString& lockDb,
                   QWidget* parent)
    : dialogs::ModalDialog(parent), s_(s), rates_(rates), lockDb_(lockDb)
{
    setObjectName(QStringLiteral("Frm_Loss"));
    setWindowTitle(QStringLiteral("木材ロス率設定"));
    auto* top = new QVBoxLayout(this);
    grid_.setText(1, 0, QStringLiteral("ｺｰﾄﾞ"));
    grid_.setText(2, 0, QStringLiteral("単位"));
    grid_.setText(3, 0, QStringLiteral("ﾛｽ率(%)"));
    grid_.setLocked(platform::CellRange::columns(1, 2), true);
    view_ = new platform::GridView(this);
    view_->setObjectName(QStringLiteral("SS"));
    view_->setGridModel(&grid_);
    view_->setKeyFilter(3, [](int code) { return kyotu::KeyChk_Digit(code, 0); });
    top->addWidget(view_, 1);
    auto* close = new QPushButton(QStringLiteral("閉じる"), this);
    close->setObjectName(QStringLiteral("Command1"));
    connect(close, &QPushButton::clicked, this, [this] { closeByButton(); });
    top->addWidget(close);
    try {
        // Counted up before use, so the first record lands in row 1, below the headings.
        int row = 0;
        for (const auto& r : Frm_Loss_logic::Load(units, rates_)) {
            ++row;
            grid_.setText(1, row, r.code);
            grid_.setText(2, row, r.name);
            grid_.setText(3, row, r.rate);
        }
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), platform::mb::Critical, QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"));
    }
    grid_.setActiveCell(3, 1);
    resize(280, 520);
}

// The reason for closing is ignored, so whichever way leads here saves the rates; none discards
// them.
bool Frm_Loss::canClose(dialogs::CloseReason)
{
    std::vector<Frm_Loss_logic::Row> rows;
    // The bound must match the row count given to `grid_`; unchanged rows are handed over too.
    for (int row = 1; row <= 36; ++row)
        rows.push_back({grid_.text(1, row), grid_.text(2, row), grid_.text(3, row)});
    try {
        Frm_Loss_logic::Save(rates_, rows);
    } catch (const platform::Error& e) {
        platform::msgBox(e.description(), platform::mb::Critical, QStringLiteral("ｴﾗｰﾒｯｾｰｼﾞ"));
        // Leaves before the unlock, so the lock stays held while the user corrects the input and
        // tries again.
        return false;
    }
    mdlChgSQL::HaitaUnlockKbn(s_, app::LockKind::MokuzaiLoss, lockDb_);
    return true;
}

} // namespace timber::ui

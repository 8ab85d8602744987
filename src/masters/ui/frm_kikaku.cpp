#include "masters/ui/frm_kikaku.h"

#include "app/code_names.h"
#include "common/code_text.h"
#include "common/grid_helpers.h"
#include "common/logging.h"
#include "common/name_text.h"
#include "masters/ui/picker_desk.h"
#include "platform/error.h"
#include "platform/grid/gridmodel.h"
#include "platform/ui/gridview.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kk = pickers::kikaku;

Frm_Kikaku::Frm_Kikaku(PickerDesk& desk)
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint), desk_(desk)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("Frm_Kikaku"));
    setWindowTitle(QStringLiteral("規格名称複数行入力"));
    resize(6150 / 15, 6585 / 15);
    auto* layout = new QVBoxLayout(this);
    auto* boxes = new QGridLayout;
    auto label = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setFrameShape(QFrame::Panel);
        return l;
    };
    Lbl_FormNm = label("Lbl_FormNm");
    Lbl_ZCode = label("Lbl_ZCode");
    Lbl_ZNm = label("Lbl_ZNm");
    Lbl_KCode = label("Lbl_KCode");
    Lbl_KNm = label("Lbl_KNm");
    boxes->addWidget(Lbl_FormNm, 0, 0, 1, 2);
    boxes->addWidget(Lbl_ZCode, 1, 0);
    boxes->addWidget(Lbl_ZNm, 1, 1);
    boxes->addWidget(Lbl_KCode, 2, 0);
    boxes->addWidget(Lbl_KNm, 2, 1);
    layout->addLayout(boxes);
    // The name view: the code column and the code boxes hidden.
    Lbl_ZCode->hide();
    Lbl_KCode->hide();

    grid_ = std::make_unique<platform::GridModel>(2, kk::kLines);
    grid_->setHeaderNumbers(false);
    grid_->setText(1, 0, QStringLiteral("ｺｰﾄﾞ"));
    grid_->setText(2, 0, QStringLiteral("規格名称"));
    GblMdlSpreadSupportFunc::SetColEdit(*grid_, 1, 0, 6, 0);
    GblMdlSpreadSupportFunc::SetColEdit(*grid_, 2, 0, 64, 0);
    grid_->setColHidden(1, true);
    grid_->setColWidth(2, 45.5);
    vaSpread1 = new platform::GridView(this);
    vaSpread1->setObjectName(QStringLiteral("vaSpread1"));
    vaSpread1->setGridModel(grid_.get());
    vaSpread1->setImeEnabled(1, false);
    // Column 1 takes digits, the space and the editing keys only.
    vaSpread1->setKeyFilter(1, [](int code) {
        return (code >= '0' && code <= '9') || code == ' ' || code == 8 || code == 9 || code == 10 || code == 13 ? 0 : 1;
    });
    layout->addWidget(vaSpread1, 1);
    connect(vaSpread1, &platform::GridView::leaveCell, this, [this](int col, int row, int, int, bool*) {
        if (col == 1)
            lineCodeLeft(row);
        else if (col == 2 && !grid_->text(2, row).isEmpty() && host_) {
            const QString fitted = TK_ZAI_NM_EDIT::ZaiNm_Edit(grid_->text(2, row), host_->kikakuFoldBytes());
            if (fitted != grid_->text(2, row))
                grid_->setText(2, row, fitted);
        }
    });
}

Frm_Kikaku::~Frm_Kikaku() = default;

void Frm_Kikaku::DspMove(QObject* hostScreen, pickers::KikakuHost* host, int row, int fPre)
{
    if (fPre == 1 || fPre == 2)
        writeBack();
    if (!host || !hostScreen)
        return;
    platform::GridModel* g = host->kikakuGrid();
    if (!g)
        return;
    const pickers::KikakuHostForm form = host->kikakuHostForm();
    if (fPre != 2 && row > 0) {
        Pre_SpRow = row;
        const kk::Boxes b = kk::ReadBoxes(*g, row, form);
        Lbl_ZCode->setText(b.materialCode);
        Lbl_ZNm->setText(b.materialName);
        Lbl_KCode->setText(b.specCode);
        Lbl_KNm->setText(b.specName);
        const kk::Lines lines = kk::ReadLines(*g, row, form);
        grid_->setRedraw(false);
        GblMdlSpreadSupportFunc::SetColEdit(*grid_, 2, 0, host->kikakuNameChars(), 0);
        for (int i = 0; i < kk::kLines; ++i) {
            grid_->setText(1, i + 1, lines[size_t(i)].code);
            grid_->setText(2, i + 1, lines[size_t(i)].name);
        }
        grid_->setRedraw(true);
    }
    hostScreen_ = hostScreen;
    host_ = host;
    Lbl_FormNm->setText(kk::layoutOf(form).formLabel);
    const bool editable = host->kikakuEditable();
    grid_->setProtected(!editable);
    grid_->setLocked(platform::CellRange(1, 1, 2, kk::kLines), !editable);
}

void Frm_Kikaku::writeBack()
{
    if (!hostAlive() || Pre_SpRow < 1 || !host_->kikakuEditable())
        return;
    platform::GridModel* g = host_->kikakuGrid();
    if (!g)
        return;
    vaSpread1->stopEdit();
    kk::Lines lines;
    const int last = grid_->lastDataRow();
    for (int i = 1; i <= kk::kLines && i <= last; ++i)
        lines[size_t(i - 1)] = {grid_->text(1, i), grid_->text(2, i)};
    kk::WriteLines(*g, Pre_SpRow, host_->kikakuHostForm(), lines);
    host_->kikakuWrittenBack(Pre_SpRow);
}

void Frm_Kikaku::lineCodeLeft(int row)
{
    const QString code = grid_->text(1, row);
    if (kyotu::LZeroToSpace(code).toText().trimmed().isEmpty())
        return;
    QString c = code;
    std::optional<QString> name;
    try {
        name = kyotu::Code_To_Name(desk_.appState(), c, 9);
    } catch (const platform::Error& e) {
        mdlLogging::WriteLog(4, QStringLiteral("Frm_Kikaku: ") + e.description());
    }
    grid_->setText(2, row, name.value_or(QString()));
}

bool Frm_Kikaku::takesPicks() const { return hostAlive() && host_->kikakuEditable(); }

pickers::RecordedCell Frm_Kikaku::recordedCell() const
{
    return {QStringLiteral("vaSpread1"), grid_->activeRow(), grid_->activeCol(), 0};
}

platform::GridModel* Frm_Kikaku::pickGrid(const QString& control)
{
    return control == QStringLiteral("vaSpread1") ? grid_.get() : nullptr;
}

void Frm_Kikaku::followUp(pickers::FollowUp what, const QString&, int col, int row)
{
    if (what == pickers::FollowUp::LeaveCell && col == 1)
        lineCodeLeft(row);
}

void Frm_Kikaku::changeEvent(QEvent* e)
{
    // Active, it is the screen picks land in.
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        desk_.setCaller(this);
    QWidget::changeEvent(e);
}

void Frm_Kikaku::closeEvent(QCloseEvent* e)
{
    writeBack();
    if (auto* r = dynamic_cast<pickers::PickReceiver*>(hostScreen_.data()))
        desk_.setCallingScreen(hostScreen_, r);
    hostScreen_ = nullptr;
    host_ = nullptr;
    e->accept();
}

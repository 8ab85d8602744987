#pragma once
// The screen `Data_A11` "概要１": the job data and floor make-up of the open
// project (outline/job_data.h), edited in boxes and a grid of five titles
// and comments, written when the screen closes and its checks pass. The
// shell takes the lock "23" before it opens the screen; the screen gives it
// back after its save has committed. A refused close or a failed save keeps
// the screen open with everything typed, and the lock.
#include "outline/job_data.h"
#include "outline/ui/outline_screen.h"

#include <QHash>
#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace platform {
class GridModel;
class GridView;
} // namespace platform

class Data_A11 : public outline::OutlineScreen {
    Q_OBJECT
public:
    Data_A11(MDI_data_main& shell, app::OpenProject& project);
    ~Data_A11() override;

    // The boxes as the checks and the save take them, and back.
    outline::JobData data() const;
    void setData(const outline::JobData& d);

    QLineEdit *K_NO_Y = nullptr, *K_NO_M = nullptr, *K_NO_D = nullptr, *K_NO_MUNE = nullptr, *KMEI = nullptr;
    QComboBox *YOUTO = nullptr, *KOZO = nullptr;
    QLineEdit *Text1 = nullptr, *Text2 = nullptr, *Text3 = nullptr;
    QLineEdit *K_MENSEKI = nullptr, *G_MENSEKI = nullptr, *Y_MENSEKI = nullptr, *N_YOUSEKI = nullptr, *Txt_KoSuu = nullptr;
    platform::GridView* vaSpread1 = nullptr;
    QPushButton* Com_EXIT = nullptr;
    QScrollArea* Picture1 = nullptr;

protected:
    bool saveOnClose() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    enum class Keys { Digits, Decimal, Any, NoComma };
    QLineEdit* box(const char* name, int maxLength, Keys keys);
    void buildMenus();
    void Form_Load();
    QList<QWidget*> order() const;
    QLineEdit* areaBox(int i) const;

    std::unique_ptr<platform::GridModel> grid_;
    QHash<QObject*, Keys> keys_;
    outline::MasterList uses_, structures_;
};

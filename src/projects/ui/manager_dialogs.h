#pragma once
// The project manager's small dialogs: "ﾃﾞｰﾀ情報更新" (update date and
// management number of a project), "検索" (the text the search looks for)
// and "ﾊﾞｰｼﾞｮﾝ情報".
#include "app/appstate.h"
#include "projects/manager.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// Limits a box to half-width characters (ASCII and half-width katakana).
void halfWidthOnly(QLineEdit* box);

class Frm_DateUpdate : public QDialog {
    Q_OBJECT
public:
    Frm_DateUpdate(app::AppState& s, const QString& name, const QString& date, const QString& number,
                   QWidget* parent = nullptr);
    ~Frm_DateUpdate() override;
    // Shows the dialog modally for the project (code 95 already taken).
    // `refresh`: the manager's list refresh after the dialog closed.
    static void Display(app::AppState& s, const QString& name, const QString& date, const QString& number,
                        QWidget* parent = nullptr, projects::ListRefresh* refresh = nullptr);

    void OK_Click();
    void CANCEL_Click() { close(); }

    QLabel* Label1 = nullptr;
    QLineEdit* imDate1 = nullptr;
    QLineEdit* ImText1 = nullptr;
    QPushButton* OK = nullptr;
    QPushButton* Cancel = nullptr;

protected:
    void done(int r) override;

private:
    app::AppState& s_;
    QString name_;
    bool closed_ = false;
    projects::ListRefresh* refresh_ = nullptr;
};

class dlg_Seek : public QDialog {
    Q_OBJECT
public:
    explicit dlg_Seek(QWidget* parent = nullptr);
    // 0 with the trimmed text after "次を検索", 1 when closed.
    static int Display(QString& text, QWidget* parent = nullptr);
    // Where the dialog was left; both above 0 place the next one there.
    static int K_LEFT;
    static int K_TOP;

    // The buttons of Command1, in their order.
    enum class Button { FindNext, Close };
    void Command1_Click(Button button);

    QLineEdit* ImText1 = nullptr;
    QPushButton* Command1[2] = {nullptr, nullptr};
    int result = 1;

protected:
    void done(int r) override;
};

class Dlg_About : public QDialog {
    Q_OBJECT
public:
    explicit Dlg_About(QWidget* parent = nullptr);
    static void Display(QWidget* parent = nullptr);
    // "製品ﾊﾞｰｼﾞｮﾝ  " + major.minor.revision (four digits).
    static QString versionText(int major, int minor, int revision);

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* cmdOK = nullptr;
};

class QComboBox;
class QListWidget;

// "基本情報": the project-file path kept in `基本情報.基本情報` of the
// basic-information database, chosen from a drive and a folder list. Its
// menu item is hidden; Open refuses while the system file or code "50" is
// held elsewhere, otherwise shows the dialog and disables the manager until
// it closes, when this login's "50" rows are released.
class Frm_Kihon : public QDialog {
    Q_OBJECT
public:
    Frm_Kihon(app::AppState& s, QWidget* parent = nullptr);
    static Frm_Kihon* Open(app::AppState& s, QWidget* manager);

    void Form_Load();
    void Drive1_Change();
    void Dir1_Select();                // the highlighted folder into the path box
    void showFolder(const QString& path); // points the folder list at path
    // Checks and stores the path; true when stored and the dialog closed.
    bool Close_Click();
    void Insert_Click() { close(); }

    QLineEdit* Text1 = nullptr;
    QComboBox* Drive1 = nullptr;
    QListWidget* Dir1 = nullptr;
    QPushButton* CloseButton = nullptr; // "閉じる"
    QPushButton* Insert = nullptr;      // "ｷｬﾝｾﾙ"
    QString dirPath() const { return dir_; }

signals:
    void pathStored(const QString& path); // the manager's Current_Dir and file dialogs follow it

protected:
    void done(int r) override;

private:
    app::AppState& s_;
    QString dir_;
    bool unloaded_ = false;
};

// "上書き保存": asks whether the target file is to be replaced by the
// source file. OK replaces it (the source file goes); Cancel leaves both. A
// replacement that fails says so, leaves both files as they were and counts
// as Cancel. replaced() tells the caller how it ended.
class File_cover_save : public QDialog {
    Q_OBJECT
public:
    File_cover_save(const QString& source, const QString& target, QWidget* parent = nullptr);
    // Shows the dialog; true when the target was replaced.
    static bool Display(const QString& source, const QString& target, QWidget* parent = nullptr);

    void Command1_Click();
    void Command2_Click();
    bool replaced() const { return replaced_; }

    QLabel* FileName = nullptr;
    QPushButton* Command1 = nullptr; // "ＯＫ"
    QPushButton* Command2 = nullptr; // "キャンセル"

private:
    QString source_, target_;
    bool replaced_ = false;
};

#pragma once
// The project manager's small dialogs: "ﾃﾞｰﾀ情報更新" (update date and
// management number of a project), "検索" (the text the search looks for)
// and "ﾊﾞｰｼﾞｮﾝ情報".
#include "app/appstate.h"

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
    static void Display(app::AppState& s, const QString& name, const QString& date, const QString& number,
                        QWidget* parent = nullptr);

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

    void Command1_Click(int index);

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

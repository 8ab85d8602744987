#pragma once
// `Frm_BKCNV` ("物件データ変換　ファイル名入力"): the small modal dialog in
// which a conversion of the project manager asks for the name of the file
// or database it is about to make. The mode sets the captions; the name
// proposed stands in both boxes, and the second is the one confirmed.
// `V2OutputDialogs` are the questions of the version-2 output runs over it
// and the master picker.
#include "app/appstate.h"
#include "common/ui/modal_dialog.h"
#include "projects/name_dialog_mode.h"
#include "projects/v2_input.h"
#include "projects/v2_output.h"

class QLabel;
class QLineEdit;
class QPushButton;

class Frm_BKCNV : public dialogs::ModalDialog {
    Q_OBJECT
public:
    // `version` 30, 35 or 40 where the mode names an older version.
    Frm_BKCNV(app::AppState& s, const QString& name, projects::NameDialogMode mode, projects::NameSubject subMode,
              int version, QWidget* parent = nullptr);
    ~Frm_BKCNV() override;

    // Shows the dialog modally; the name confirmed, "" after ｷｬﾝｾﾙ.
    static QString DlgMain(app::AppState& s, const QString& name, projects::NameDialogMode mode,
                           projects::NameSubject subMode, int version, QWidget* parent = nullptr);

    void Com_Close_Click();
    void Insert_Click();
    const QString& result() const { return result_; }

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label7 = nullptr;
    QLineEdit* Text1 = nullptr;
    QLineEdit* Text2 = nullptr;
    QPushButton* Com_Close = nullptr; // OK
    QPushButton* Insert = nullptr;    // ｷｬﾝｾﾙ

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setCaptions(int version);

    app::AppState& s_;
    projects::NameDialogMode mode_;
    projects::NameSubject subMode_;
    QString result_;
};

// The version-2 output's questions over the manager window: the name
// dialog of the version-2 output and the master list "マスタ選択".
class V2OutputDialogs : public projects::V2Questions {
public:
    V2OutputDialogs(app::AppState& s, QWidget* parent) : s_(s), parent_(parent) {}
    QString askName(const QString& proposed, projects::NameSubject subMode) override;
    QString pickMaster(int kind) override;

private:
    app::AppState& s_;
    QWidget* parent_;
};

// The version-2 input's name dialog over the manager window.
class V2InputDialogs : public projects::V2InputQuestions {
public:
    V2InputDialogs(app::AppState& s, QWidget* parent) : s_(s), parent_(parent) {}
    QString askName(const QString& proposed, projects::NameDialogMode mode) override;
    QString askMasterName(const QString& proposed, projects::NameSubject subMode, int version) override;

private:
    app::AppState& s_;
    QWidget* parent_;
};

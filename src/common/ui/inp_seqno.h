#pragma once
// The row-number search "SEQ検索" (`Inp_SeqNo`) and the way every grid
// screen runs it with F7: the name pickers leave the topmost layer, the
// search and replace windows hide, the dialog asks for the number, the windows show again, the screen's grid moves to
// the row with that number in its SEQ column, and the pickers get their
// topmost state back.
#include <QDialog>

class QLineEdit;

namespace func {
class WindowSet;
}

namespace platform {
class GridModel;
}

class Inp_SeqNo : public QDialog {
    Q_OBJECT
public:
    explicit Inp_SeqNo(QWidget* parent = nullptr);
    QLineEdit* Text1 = nullptr;
    // The trimmed number handed over when the dialog closed.
    const QString& seqNo() const { return seqNo_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void done(int result) override;

private:
    QString seqNo_;
};

namespace FindSeq {

// The search and replace windows (of the screen's `windows`) hidden while
// the dialog shows.
inline constexpr const char* kHiddenWhileAsking[] = {"Frm_ShiageCdSearch", "Frm_ShiageCdSearchRet", "Frm_TateguAllReplace",
                                                     "Frm_TateguAllReplace2"};

// Steps up to the dialog's close: `seqNo` gets the trimmed number typed
// (empty when none). True when a number was typed. Screens that look the
// number up in their own data call this.
bool AskSeqNo(QWidget* owner, const func::WindowSet& windows, QString& seqNo);
// The whole search over a grid: asks, then FindSeq::FindSeqRow on `col`.
// True when the row was found; a number no row has leaves the grid as it was.
bool SeqSearch(QWidget* owner, const func::WindowSet& windows, platform::GridModel& grid, int col);

} // namespace FindSeq

#pragma once
// The state of the name-picker protocol, one object of the program: the
// calling screen a pick is written into, the source of the pick being
// handed over, the picking context of the cost-item, material and
// specification pickers, the search the place picker opens with, and where
// each picker window was last left.
//
// The calling screen is held weakly: once it is closed, a pick finds no
// receiver and is dropped.
#include "masters/pickers/pick_receiver.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <array>

namespace pickers {

// Where a window was last left, in twips; a zero height or width means
// "not set, open at the default place".
struct Placement {
    int left = 0, top = 0, height = 0, width = 0;
    bool isSet() const { return height != 0 && width != 0; }
};

// The picking context of one source.
struct PickContext {
    QString shumoku; // 種目 code the cost-item picker opens on
    QString kamoku;  // 科目 code the material and specification pickers open on
};

class PickerState {
public:
    // ---- the calling screen (SansyoForm) ----
    void setCaller(QObject* screen, PickReceiver* receiver);
    // The receiver while its screen lives, else nullptr.
    PickReceiver* caller() const;
    QObject* callerScreen() const { return screen_.data(); }

    // ---- the pick being handed over (SansyoKbn) ----
    PickSource source = PickSource::None;

    // ---- context ----
    PickContext& context(PickSource s) { return s == PickSource::Additions ? additions_ : master_; }
    // Takes the pair once, emptying it (a picker reads it when it loads).
    PickContext takeContext(PickSource s);

    // ---- the place picker's search (SansyoSearchKey / Type) ----
    QString searchKey;
    int searchType = 0; // 0 前方一致, other あいまい

    // ---- placements ----
    // Master slots 1..15 (10 the unit picker, 11 the finish-list file
    // window), addition slots 1..13. Slot 0 and numbers outside give a
    // scratch entry that nobody reads.
    Placement& masterPlace(int slot);
    Placement& additionPlace(int slot);
    Placement& place(bool additions, int slot) { return additions ? additionPlace(slot) : masterPlace(slot); }
    // A project opens in the shell: master slots 1..11 and addition slots
    // 1..9 back to the default; the others keep their places for the run.
    void projectOpened();

private:
    QPointer<QObject> screen_;
    PickReceiver* receiver_ = nullptr;
    PickContext master_, additions_;
    std::array<Placement, 16> masterPlaces_{};
    std::array<Placement, 14> additionPlaces_{};
    Placement scratch_{};
};

} // namespace pickers

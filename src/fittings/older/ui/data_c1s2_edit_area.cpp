// The edit area of the older fittings window: the fitting shown in its
// boxes, the names of the codes typed, the shape picture and the area.
#include "fittings/older/ui/data_c1s2_p.h"
#include "common/name_text.h"

#include <QRegularExpressionValidator>

namespace fittings::older::ui {

namespace {

// The shapes a click steps through, as the list shows them.
const QString kOcShapes[] = {QStringLiteral(" "), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};

// The picture of a body shape: none (-1 for a shape outside the four), 0
// for " ", 1 to 3 for "1" to "3".
int ocShapePictureOf(const QString& shape)
{
    // Nothing and blanks alone both count as the " " entry, and other shapes are compared trimmed,
    // so "" gives 0 and " 2 " gives 2.
    const QString s = shape.trimmed().isEmpty() ? QStringLiteral(" ") : shape.trimmed();
    for (int i = 0; i < 4; ++i)
        if (kOcShapes[i] == s)
            return i;
    return -1;
}

// The keys of the edit area's symbol box (SymbolKeys).
class OcSymbolValidator : public QValidator {
public:
    using QValidator::QValidator;
    // A validator is handed the whole text the box would hold after the key, so SymbolKeys judges
    // the complete symbol and not the single character. The cursor position is ignored.
    State validate(QString& input, int&) const override { return ocState(SymbolKeys(input)); }
};

} // namespace

// Creates the widgets and stores them in the window's own pointers, so it has to run before
// anything here that reads or fills the boxes. Values are not set here: showFitting fills the
// boxes, and the connections made here carry what the user types back into fitting_.
void OcEditArea::build(QWidget* right, QVBoxLayout* rv)
{
    auto* body = new QGridLayout;
    const auto box = [&](QLineEdit*& e, const char* name, const QString& caption, int row, int col) {
        e = new QLineEdit(right);
        e->setObjectName(QLatin1String(name));
        auto* label = new QLabel(caption, right);
        body->addWidget(label, row, col);
        body->addWidget(e, row, col + 1);
        // textEdited comes from typing only, not from setText, so filling the boxes from code does
        // not pass for an edit. This connection is made before the code boxes get their second
        // one, and Qt runs slots in the order of connection: by the time a name is looked up, the
        // typed code is already in fitting_.
        QObject::connect(e, &QLineEdit::textEdited, &w_, [this] { bodyEdited(); });
        return label;
    };
    box(w_.Txt_Kigou, "Txt_Kigou", QStringLiteral("記号"), 0, 0);
    box(w_.Txt_Kasyo, "Txt_Kasyo", QStringLiteral("個所"), 0, 2);
    box(w_.Txt_ZName, "Txt_ZName", QStringLiteral("材料名称"), 1, 0);
    box(w_.Txt_Z2, "Txt_Z2", QStringLiteral("材料ｺｰﾄﾞ"), 1, 2);
    box(w_.Txt_KName, "Txt_KName", QStringLiteral("規格名称"), 2, 0);
    box(w_.Txt_K2, "Txt_K2", QStringLiteral("規格ｺｰﾄﾞ"), 2, 2);
    // A name left is laid out for its two print lines: no full-width
    // character straddles them.
    for (QLineEdit* e : {w_.Txt_ZName, w_.Txt_KName})
        QObject::connect(e, &QLineEdit::editingFinished, &w_, [this, e] {
            QString name = e->text();
            while (name.endsWith(u' '))
                name.chop(1);
            const QString fitted = fitName(name);
            // Written back only when the layout differs, so leaving an unaltered name does not
            // mark the fitting as changed. setText sends no textEdited, hence the explicit
            // bodyEdited.
            if (fitted != e->text()) {
                e->setText(fitted);
                bodyEdited();
            }
        });
    QObject::connect(w_.Txt_Z2, &QLineEdit::textEdited, &w_, [this] { materialCodeTyped(); });
    QObject::connect(w_.Txt_K2, &QLineEdit::textEdited, &w_, [this] { specCodeTyped(); });
    box(w_.Txt_A, "Txt_A", QStringLiteral("建具巾    (A)㎜"), 3, 0);
    box(w_.Txt_B, "Txt_B", QStringLiteral("建具高さ  (B)㎜"), 3, 2);
    box(w_.Txt_C, "Txt_C", QStringLiteral("増減分巾  (C)㎜"), 4, 0);
    box(w_.Txt_D, "Txt_D", QStringLiteral("増減分高さ(D)㎜"), 4, 2);
    // A size left shows its whole number without leading zeros, "0" when
    // the box is empty.
    for (QLineEdit* e : {w_.Txt_A, w_.Txt_B, w_.Txt_C, w_.Txt_D})
        QObject::connect(e, &QLineEdit::editingFinished, &w_, [this, e] {
            const QString shown = func::Fmt_NumDisp(e->text().trimmed(), 6, 0, func::MinusMode::AsLaid, QString());
            if (shown != e->text()) {
                e->setText(shown);
                bodyEdited();
            }
        });
    box(w_.Txt_KC, "Txt_KC", QStringLiteral("科目"), 5, 0);
    box(w_.Txt_SC, "Txt_SC", QStringLiteral("集計"), 5, 2);
    // The label is kept because applyNaigai hides it together with its box.
    w_.Label4 = box(w_.Txt_Kai, "SSKai", QStringLiteral("階"), 6, 0);
    // The names of the cost item and summary, shown for their codes (a
    // click drops their lists down; nothing is typed into them).
    for (auto [e, name, caption, col] : {std::tuple{&w_.Txt_Kamoku, "Txt_Kamoku", "科目名称", 0},
                                         std::tuple{&w_.Txt_SName, "Txt_SName", "集計名称", 2}}) {
        *e = new QLineEdit(right);
        (*e)->setObjectName(QLatin1String(name));
        (*e)->setReadOnly(true);
        (*e)->installEventFilter(&w_);
        body->addWidget(new QLabel(QString::fromUtf8(caption), right), 9, col);
        body->addWidget(*e, 9, col + 1);
    }
    // textChanged, unlike textEdited, also fires on setText, so the name follows when showFitting
    // fills the box. "012" is looked up as 12; an empty box, 0 or a code without an entry gives an
    // empty name.
    QObject::connect(w_.Txt_KC, &QLineEdit::textChanged, &w_, [this](const QString& code) {
        bool ok = false;
        const int n = code.trimmed().toInt(&ok);
        w_.Txt_Kamoku->setText(ok && n > 0 ? w_.codeLists_.costItemNames_.value(n) : QString());
    });
    QObject::connect(w_.Txt_SC, &QLineEdit::textChanged, &w_,
                     [this](const QString& code) { w_.Txt_SName->setText(w_.codeLists_.summaryNameOf(code)); });
    // What each box takes as it is typed: the symbol its own keys, the
    // count, codes and sizes digits only (a refused key is dropped).
    w_.Txt_Kigou->setValidator(new OcSymbolValidator(w_.Txt_Kigou));
    // The pattern also accepts an empty text. This matters because QLineEdit sends editingFinished
    // only for acceptable input, and the size boxes rely on that signal to turn an empty box into
    // "0".
    for (QLineEdit* e :
         {w_.Txt_Kasyo, w_.Txt_Z2, w_.Txt_K2, w_.Txt_A, w_.Txt_B, w_.Txt_C, w_.Txt_D, w_.Txt_KC, w_.Txt_SC})
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    w_.Cmb_IO = new QComboBox(right);
    w_.Cmb_IO->setObjectName(QStringLiteral("Cmb_IO"));
    w_.Cmb_IO->addItems({QStringLiteral("内部建具"), QStringLiteral("外部建具"), QStringLiteral("共用建具")});
    body->addWidget(new QLabel(QStringLiteral("内外"), right), 6, 2);
    body->addWidget(w_.Cmb_IO, 6, 3);
    w_.Cmb_HSiji = new QComboBox(right);
    w_.Cmb_HSiji->setObjectName(QStringLiteral("Cmb_HSiji"));
    w_.Cmb_HSiji->addItems({QStringLiteral("巾木の影響無し"), QStringLiteral("仕上拾いで巾木が影響")});
    body->addWidget(w_.Cmb_HSiji, 7, 0, 1, 2);
    w_.SSKbn = new QComboBox(right);
    w_.SSKbn->setObjectName(QStringLiteral("SSKbn"));
    body->addWidget(new QLabel(QStringLiteral("区分"), right), 8, 0);
    body->addWidget(w_.SSKbn, 8, 1);
    // activated is sent for the user's choice only, so the refill in applyNaigai does not come
    // through here. The class is written here because readBodyFields does not read this box; the
    // item's data holds the code, its text the name.
    QObject::connect(w_.SSKbn, &QComboBox::activated, &w_, [this](int i) {
        w_.fitting_.finishClass = w_.SSKbn->itemData(i).toInt();
        bodyEdited();
    });
    w_.Lbl_ClickP = new QLabel(right);
    w_.Lbl_ClickP->setObjectName(QStringLiteral("Lbl_ClickP"));
    w_.Lbl_ClickP->setFrameShape(QFrame::Box);
    w_.Lbl_ClickP->setAlignment(Qt::AlignCenter);
    w_.Lbl_ClickP->setMinimumSize(80, 40);
    w_.Lbl_ClickP->installEventFilter(&w_);
    // picture_ must name the picture on the label, since showShapePicture skips the drawing when
    // the two agree. Set the two together.
    picture_ = 0;
    w_.Lbl_ClickP->setPixmap(ocShapePicture(0));
    body->addWidget(w_.Lbl_ClickP, 7, 2);
    auto* area = new QHBoxLayout;
    area->addWidget(new QLabel(QStringLiteral("建具面積"), right));
    w_.Lbl_TM = new QLabel(right);
    w_.Lbl_TM->setObjectName(QStringLiteral("Lbl_TM"));
    area->addWidget(w_.Lbl_TM);
    area->addWidget(new QLabel(QStringLiteral("SEQ"), right));
    w_.Lbl_TH_SEQ = new QLabel(right);
    w_.Lbl_TH_SEQ->setObjectName(QStringLiteral("Lbl_TH_SEQ"));
    area->addWidget(w_.Lbl_TH_SEQ);
    area->addStretch();
    body->addLayout(area, 7, 3);
    // Both steps go by the new index: the first stores the 内外 and the floor, the second shows or
    // hides the floor box and refills 区分.
    QObject::connect(w_.Cmb_IO, &QComboBox::activated, &w_, [this] {
        bodyEdited();
        applyNaigai();
    });
    QObject::connect(w_.Cmb_HSiji, &QComboBox::activated, &w_, [this] { bodyEdited(); });
    rv->addLayout(body);
}

// Takes Enter for the boxes in the walk and the click on the shape; everything else returns false
// and goes on to its normal handling.
bool OcEditArea::filter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        // Enter walks the edit area (Shift+Enter back), past the boxes
        // hidden; the last and the first box keep the focus.
        const auto* k = static_cast<QKeyEvent*>(e);
        // The order of this array is the order of the walk, which differs from the layout on
        // screen. A box added to the area takes part only when it is listed here.
        const QWidget* walk[] = {w_.Txt_KC,    w_.Txt_SC,    w_.Cmb_IO, w_.SSKbn,     w_.Txt_Kai, w_.Txt_Kigou,
                                 w_.Txt_Kasyo, w_.Txt_ZName, w_.Txt_Z2, w_.Txt_KName, w_.Txt_K2,  w_.Txt_A,
                                 w_.Txt_B,     w_.Txt_C,     w_.Txt_D,  w_.Cmb_HSiji};
        const int n = int(std::size(walk));
        const auto at = std::find(walk, walk + n, o);
        if (at != walk + n && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            const int step = k->modifiers() & Qt::ShiftModifier ? -1 : 1;
            // With the floor box hidden, Enter in SSKbn (3) passes Txt_Kai (4) and lands on
            // Txt_Kigou (5). When no visible box is left in that direction the focus stays, and
            // the key is still taken.
            for (int i = int(at - walk) + step; i >= 0 && i < n; i += step)
                if (walk[i]->isVisibleTo(&w_)) {
                    const_cast<QWidget*>(walk[i])->setFocus(Qt::TabFocusReason);
                    break;
                }
            return true;
        }
    }
    if (o == w_.Lbl_ClickP && e->type() == QEvent::MouseButtonRelease) {
        nextShape();
        return true;
    }
    return false;
}

// Copies the boxes into fitting_, which the area, the quantities and the save work from. The
// finish class and the shape are not read here, as their own handlers write them.
void OcEditArea::readBodyFields()
{
    Fitting& f = w_.fitting_;
    f.symbol = w_.Txt_Kigou->text().trimmed();
    f.count = w_.Txt_Kasyo->text().trimmed();
    f.materialName = w_.Txt_ZName->text();
    f.materialCode = w_.Txt_Z2->text().trimmed();
    f.specName = w_.Txt_KName->text();
    f.specCode = w_.Txt_K2->text().trimmed();
    // The letters of the boxes and of the fields differ: Txt_A and Txt_B are the width W and
    // height H, while Txt_C and Txt_D are the adjustments stored as A and B.
    f.W = w_.Txt_A->text().trimmed();
    f.H = w_.Txt_B->text().trimmed();
    f.A = w_.Txt_C->text().trimmed();
    f.B = w_.Txt_D->text().trimmed();
    f.costItem = w_.Txt_KC->text().trimmed();
    f.summary = w_.Txt_SC->text().trimmed();
    // A combo box without a selection has index -1, which is stored as "0".
    f.naigai = QString::number(std::max(0, w_.Cmb_IO->currentIndex()));
    // A floor that does not apply is stored empty, but the hidden box keeps its text, so switching
    // 内外 back brings the floor typed before into the fitting again.
    f.floor = floorApplies() ? w_.Txt_Kai->text().trimmed() : QString();
    f.skirting = w_.Cmb_HSiji->currentIndex() == 1;
}

QString OcEditArea::fitName(const QString& name) const
{
    // Without project options the wider layout of 32 is used.
    const bool narrow = w_.setup_.options && w_.setup_.options->trelvanOutVer == 2;
    return TK_ZAI_NM_EDIT::ZaiNm_Edit(name, narrow ? 20 : 32);
}

bool OcEditArea::floorApplies() const
{
    return FloorApplies(w_.Cmb_IO->currentIndex() == 1, w_.setup_.options);
}

void OcEditArea::applyNaigai()
{
    const bool floor = floorApplies();
    w_.Txt_Kai->setVisible(floor);
    w_.Label4->setVisible(floor);
    // The finish classes of the project where work of this 内外 sums by
    // them; else the blank alone.
    const bool classes = FinishClassesOffered(w_.Cmb_IO->currentIndex() == 1, w_.setup_.options);
    // Clearing and refilling moves the current index several times; the blocker keeps those steps
    // from being heard as changes.
    const QSignalBlocker b(w_.SSKbn);
    w_.SSKbn->clear();
    w_.SSKbn->addItem(QString(10, QLatin1Char(' ')), 0);
    if (classes) {
        // QHash returns its keys in no fixed order, so they are sorted to offer the classes by
        // code.
        QList<int> codes = w_.codeLists_.finishNames_.keys();
        std::sort(codes.begin(), codes.end());
        for (int code : codes)
            w_.SSKbn->addItem(w_.codeLists_.finishNames_.value(code), code);
    }
    // A class that is not among the items shows as the blank entry. Only the display falls back:
    // fitting_.finishClass is untouched here, so the class is selected again once it is offered.
    w_.SSKbn->setCurrentIndex(std::max(0, w_.SSKbn->findData(w_.fitting_.finishClass)));
}

void OcEditArea::bodyEdited()
{
    // While showFitting fills the boxes, some still hold the previous fitting; reading them then
    // would overwrite fields of the new one not yet shown.
    if (w_.filling_)
        return;
    readBodyFields();
    bodyChanged();
}

// Works from fitting_ and not from the boxes, so the caller must have brought fitting_ up to date:
// bodyEdited by reading the boxes, nextShape by writing the shape itself. Without changed_,
// saveShown returns without writing anything.
void OcEditArea::bodyChanged()
{
    w_.changed_ = true;
    refreshArea();
    for (int r = 0; r < int(w_.surroundings_.shownRows_.size()); ++r)
        w_.surroundings_.refreshQuantity(r);
}

void OcEditArea::materialCodeTyped()
{
    if (w_.filling_ || !w_.setup_.codeNames)
        return;
    // No lookup code for the text typed means no lookup, and the name shown stays.
    if (const std::optional<QString> code = MaterialLookupCode(w_.Txt_Z2->text()))
        showNameOf(w_.Txt_ZName, *code, app::NameZairyo);
}

void OcEditArea::specCodeTyped()
{
    if (w_.filling_ || !w_.setup_.codeNames)
        return;
    // The spec code is looked up together with the material code, so the material box must already
    // hold its code.
    if (const std::optional<QString> code = SpecLookupCode(w_.Txt_K2->text(), w_.Txt_Z2->text()))
        showNameOf(w_.Txt_KName, *code, app::NameTekiyo);
}

void OcEditArea::showNameOf(QLineEdit* nameBox, QString code, int kind)
{
    std::optional<QString> name;
    try {
        name = app::Code_To_Name(*w_.setup_.codeNames, code, kind);
    } catch (const platform::Error&) {
        // A name table that cannot be read leaves the name as it is.
        return;
    }
    // A code without a name keeps the name in the box, which may have been typed by hand.
    if (!name || *name == nameBox->text())
        return;
    // setText sends no textEdited, so the new name is read into fitting_ here. The key that led
    // here has already marked the fitting as changed through bodyEdited.
    nameBox->setText(*name);
    readBodyFields();
}

void OcEditArea::nextShape()
{
    const QString now = w_.fitting_.shape.trimmed().isEmpty() ? QStringLiteral(" ") : w_.fitting_.shape.trimmed();
    for (int i = 0; i < 4; ++i) {
        if (kOcShapes[i] == now) {
            // The step wraps round: "3" is entry 3, and (3 + 1) % 4 = 0 gives " " again.
            w_.fitting_.shape = kOcShapes[(i + 1) % 4];
            break;
        }
    }
    // A shape the window does not show stays as it is.
    showShapePicture();
    bodyChanged();
}

void OcEditArea::showShapePicture()
{
    // A shape outside the four leaves the picture shown.
    const int picture = ocShapePictureOf(w_.fitting_.shape);
    if (picture < 0 || picture == picture_)
        return;
    picture_ = picture;
    w_.Lbl_ClickP->setPixmap(ocShapePicture(picture));
}

// Builds the formula from the shape and the four sizes in fitting_ and shows its result; an empty
// formula blanks the label. Only the label is written, so it can be called without marking a
// change, as showFitting does.
void OcEditArea::refreshArea()
{
    const QString shown = editor::KeisanSiki(w_.fitting_.shape, w_.fitting_.W, w_.fitting_.H, w_.fitting_.A,
                                             w_.fitting_.B, w_.store_->decimals() == 3);
    w_.Lbl_TM->setText(shown.isEmpty() ? QString() : editor::Calc_MensekiShiki(shown, w_.fitting_.manualFormula).one);
}


} // namespace fittings::older::ui

/*
 * Builds the rows of a numbered hierarchy and hangs them under parents already stored, which can
 * be looked up by name, key or list code. The top rows come first; each later call continues the
 * parent's child count in lastChild_ and registers the new rows, so that they can serve as parents
 * in turn. makeRow fills the contents, numberUnder the position. Where adding returns false,
 * error_ holds the message and no row has been stored.
 */
#include "export/by_room/rows.h"

#include "common/sjis_text.h"
#include "export/by_room/pattern.h"
#include "platform/inifile.h"

namespace makeOtherTrelvanData {

namespace {
constexpr int kKeyLength = 20;
constexpr int kNameBytes = 52;

// The keys of a row numbered n under its parent p, one level below it.
void numberUnder(MeisaiRow& r, const MeisaiRow& p, int n)
{
    // Copies the parent's path and puts n behind it: under a parent at level 2 with pos 1, 3,
    // child 4 gets pos 1, 3, 4 and parent 1, 3, the rest 0.
    const int pl = p.kaisou1.value_or(0);
    for (int k = 0; k < 12; ++k)
        r.pos[size_t(k)] = k < pl ? p.pos[size_t(k)] : (k == pl ? n : 0);
    for (int k = 0; k < 11; ++k)
        r.parent[size_t(k)] = k < pl ? r.pos[size_t(k)] : modOutTrv::Short(0);
    r.order = n;
}
} // namespace

QString PadRightChars(const QString& text, int n, const QString& fill)
{
    QString t = text;
    // Whole fills are appended and the surplus cut, so a longer text is cut to n too. Without the
    // test for an empty fill the loop would not end.
    while (t.size() < n && !fill.isEmpty())
        t += fill;
    return t.left(n);
}

QString TaniCodeNum(const QString& code)
{
    // A becomes 11 and Z becomes 36; other codes pass unchanged.
    if (code.size() == 1 && code[0] >= u'A' && code[0] <= u'Z')
        return QString::number(code[0].unicode() - u'A' + 11);
    return code;
}

QString TaniConv(const std::vector<TaniEntry>& units, TaniLookup mode, const QString& text)
{
    for (const TaniEntry& u : units) {
        switch (mode) {
        case TaniLookup::CodeOfName:
            if (u.name == text)
                return TaniCodeNum(u.code);
            break;
        case TaniLookup::NameOfCode:
            if (u.code == text)
                return u.name;
            break;
        case TaniLookup::LinkOfCode:
            if (u.code == text)
                return u.rendo;
            break;
        default:
            return {};
        }
    }
    // No match gives a null text, which makeRow then refuses as an unknown unit.
    return {};
}

QString GetLayerName(const QString& iniPath, int number, const QString& section)
{
    if (iniPath.isEmpty())
        return {};
    platform::IniFile ini(iniPath);
    if (!ini.load())
        return {};
    return ini.value(section, QStringLiteral("0") + QString::number(number)).value_or(QString()).trimmed();
}

int HierarchyWriter::rowOf(const QString& buiName) const
{
    if (const auto it = byName_.constFind(buiName); it != byName_.constEnd())
        return *it;
    // A name over 52 bytes may have been stored cut, so the full name misses above, but its first
    // 20 characters can still lead to the row.
    const QString key = PadRightChars(buiName, kKeyLength);
    if (!key.trimmed().isEmpty())
        return byKey_.value(key, -1);
    return -1;
}

int HierarchyWriter::rowOfList(const QString& listCode, const QString& mark) const
{
    // Must match the key remember() builds, so it finds a row whose keiAfter is OYA followed by
    // the mark.
    const QString k = mark.isEmpty() ? listCode : listCode + QChar(0x1f) + QStringLiteral("OYA") + mark;
    return byList_.value(k, -1);
}

void HierarchyWriter::remember(const MeisaiRow& r, int index)
{
    // The first row of a name or list code keeps it; later ones do not replace it.
    if (!byName_.contains(r.buiName))
        byName_.insert(r.buiName, index);
    if (!r.listCode.isEmpty()) {
        if (!byList_.contains(r.listCode))
            byList_.insert(r.listCode, index);
        const QString k = r.listCode + QChar(0x1f) + r.keiAfter;
        if (!r.keiAfter.isEmpty() && !byList_.contains(k))
            byList_.insert(k, index);
    }
}

void HierarchyWriter::rememberKey(const MeisaiRow& r, int index)
{
    // addChildren does not register keys, so its rows are found by full name or list code alone.
    const QString key = PadRightChars(r.buiName, kKeyLength);
    if (!key.trimmed().isEmpty() && !byKey_.contains(key))
        byKey_.insert(key, index);
}

bool HierarchyWriter::addTopRows(const std::vector<RowItems>& rows)
{
    for (const MeisaiRow& r : s_.rows())
        if (r.kaisou1 == 1) {
            error_ = QStringLiteral("最上位の階層が二つあります。");
            return false;
        }
    // All rows are made before the first is stored, so an unknown unit in a later one leaves
    // nothing behind.
    std::vector<MeisaiRow> made;
    for (size_t i = 0; i < rows.size(); ++i) {
        auto r = makeRow(rows[i], i == 0 ? 1 : 2);
        if (!r)
            return false;
        r->pos[0] = 1;
        r->pos[1] = int(i);
        r->parent[0] = i == 0 ? 0 : 1;
        r->order = i == 0 ? 1 : int(i);
        made.push_back(std::move(*r));
    }
    int root = -1;
    for (size_t i = 0; i < made.size(); ++i) {
        const int at = s_.add(made[i]);
        if (i == 0)
            root = at;
        remember(made[i], at);
        rememberKey(made[i], at);
    }
    // With three rows the root has children 1 and 2, and the next one added below it becomes 3.
    if (root >= 0)
        lastChild_.insert(root, int(made.size()) - 1);
    return true;
}

bool HierarchyWriter::addChildren(int parent, std::vector<MeisaiRow> rows)
{
    const MeisaiRow p = s_.row(parent);
    const int pl = p.kaisou1.value_or(0);
    const int level = pl + 1;
    // pos has twelve places, one per level.
    if (level > 12) {
        error_ = QStringLiteral("｢%1｣の下に出力できる階層を超えています。").arg(p.buiName.mid(kKeyLength).trimmed());
        return false;
    }
    int n = lastChild_.value(parent, 0);
    for (MeisaiRow& r : rows) {
        ++n;
        r.kaisou1 = level;
        r.kaisou2 = level;
        numberUnder(r, p, n);
        // A positive childLevel only tells that the row has children; the level itself follows
        // from the parent.
        if (r.childLevel.value_or(0) > 0)
            r.childLevel = level + 1;
        remember(r, s_.add(r));
    }
    lastChild_.insert(parent, n);
    return true;
}

std::optional<MeisaiRow> HierarchyWriter::makeRow(const RowItems& it, int level)
{
    MeisaiRow r;
    r.dataKind = it.dataKind;
    r.childLevel = it.hasChildren ? level + 1 : 0;
    r.childKind = it.childKind;
    r.recordAttr = it.recordAttr;
    r.pageAttr = r.noNumberAttr = QStringLiteral(""); // empty, not Null
    const QString full = PadRightChars(it.keyPart, kKeyLength) + it.name;
    QString left, right;
    // Twenty characters take at most 40 bytes in Shift-JIS, so the cut at 52 does not reach into
    // the key; the rest of the name goes to tekiyoLower.
    if (kyotu::SjisLenB(full) > kNameBytes && func::SjisSplitB(full, kNameBytes, left, right)) {
        r.buiName = left;
        r.tekiyoLower = right;
    } else {
        r.buiName = full;
        r.tekiyoLower = QStringLiteral("");
    }
    r.nameUpper = r.nameLower = r.tekiyoUpper = QStringLiteral("");
    int unitCode = 0;
    if (!it.noUnitCode) {
        bool ok = false;
        // A unit whose code is not a number is refused like one that is not listed.
        unitCode = TaniConv(units_, TaniLookup::CodeOfName, it.unit).toInt(&ok);
        if (!ok) {
            error_ = QStringLiteral("単位｢%1｣が単位マスターにありません。").arg(it.unit);
            return std::nullopt;
        }
    }
    for (modOutTrv::QuantityGroup& g : r.q) {
        g.suryo = it.quantity;
        g.shosu = 0;
        g.taniCode = unitCode;
        g.tani = it.unit;
        g.tanka = modOutTrv::Currency{};
        g.kingaku = modOutTrv::Currency{};
    }
    r.keiBefore = it.keiBefore;
    r.keiAfter = it.mark;
    // Null when left out, unlike the empty texts set above.
    r.shumokuCode = it.noShumoku ? QString() : makeOtherKamokuSum::Get_SyumokuCd();
    r.kamokuCode = it.kamoku;
    r.shukeiCode = it.shukei;
    r.uCode[0] = it.kamoku;
    r.kaisou1 = level;
    r.kaisou2 = level;
    return r;
}

bool HierarchyWriter::addTop(const RowItems& items)
{
    for (const MeisaiRow& r : s_.rows())
        if (r.kaisou1 == 1) {
            error_ = QStringLiteral("最上位の階層が二つあります。");
            return false;
        }
    auto r = makeRow(items, 1);
    if (!r)
        return false;
    r->pos[0] = 1;
    r->parent[0] = 1;
    r->order = 1;
    const int at = s_.add(*r);
    remember(*r, at);
    rememberKey(*r, at);
    return true;
}

bool HierarchyWriter::addBatch(const QString& parentName, const std::vector<RowItems>& rows)
{
    const int parent = rowOf(parentName);
    if (parent < 0) {
        error_ = QStringLiteral("｢%1｣の上位の階層がありません。").arg(parentName.trimmed());
        return false;
    }
    const MeisaiRow p = s_.row(parent);
    const int pl = p.kaisou1.value_or(0);
    const int level = pl + 1;
    if (level > 12) {
        error_ = QStringLiteral("｢%1｣の下に出力できる階層を超えています。").arg(p.buiName.mid(kKeyLength).trimmed());
        return false;
    }
    std::vector<MeisaiRow> made;
    std::vector<bool> shared;
    QHash<QString, int> keys;
    for (const RowItems& it : rows) {
        const QString key = PadRightChars(it.keyPart, kKeyLength);
        // Blank keys may repeat and sharedKey rows skip this check, but a shared row's key still
        // enters keys, so a later unshared row of the batch with the same key is refused.
        if (!it.sharedKey && !it.keyPart.trimmed().isEmpty() && (byKey_.contains(key) || keys.contains(key))) {
            error_ = QStringLiteral("｢%1｣が二度出力されています。").arg(it.keyPart.trimmed());
            return false;
        }
        auto r = makeRow(it, level);
        if (!r)
            return false;
        keys.insert(key, int(made.size()));
        made.push_back(std::move(*r));
        shared.push_back(it.sharedKey);
    }
    int n = lastChild_.value(parent, 0);
    for (size_t i = 0; i < made.size(); ++i) {
        MeisaiRow& r = made[i];
        ++n;
        numberUnder(r, p, n);
        const int at = s_.add(r);
        remember(r, at);
        // A shared key is not registered, so it does not lead rowOf to this row; the full name
        // still can.
        if (!shared[i])
            rememberKey(r, at);
    }
    lastChild_.insert(parent, n);
    return true;
}

} // namespace makeOtherTrelvanData

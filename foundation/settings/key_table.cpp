// The key table and the generic read, write, default, copy and parse of one key. Every kind is
// handled here once; the sections only list their keys.
#include "foundation/settings/key_table.h"

#include "foundation/core/app_home.h"
#include "foundation/settings/hosts.h"
#include "foundation/settings/ini_file.h"
#include "foundation/settings/setting_values.h"
#include "foundation/settings/value_maps.h"
#include "foundation/core/site_code.h"

#include <QDir>

#include <limits>
#include <type_traits>

namespace velmora {

namespace {
// The web-space folder address offered for rewritten picture links: the program's own site.
QString DefaultReplaceAddr() {
  return QStringLiteral("http://") + HostOf(HostRole::ProgramSite) + QStringLiteral("/images/");
}

// A key's default as its field's type; a money key's default of 0 is written as a plain 0.
template <class T, class D>
T KeyDefault(const D& value) {
  // An arithmetic default for a money field is taken as a raw Currency amount through FromRaw, so
  // a default of 0 gives a zero amount. Every other default is static_cast to the field's type,
  // for example an int into a bool.
  if constexpr (std::is_same_v<T, Currency> && std::is_arithmetic_v<D>)
    return Currency::FromRaw(qint64(value));
  else
    return static_cast<T>(value);
}

// One KeyDef per key. The section and field tokens are stringized into names, access returns the
// address of state.SEC.NAME, and the default lambda writes KeyDefault<T>(DEF), with T taken from
// the field's declared type. DEF is expanded inside the lambda, where s names the state being read
// into. (void)s prevents unused-parameter warnings for defaults that do not use it.
#define VELMORA_KEY_ENTRY_S(SEC, NAME, TYPE, MAP, DEF, GROUP, FLAGS, RKEY, WSEC, WKEY)        \
  KeyDef{#SEC, #NAME, RKEY, WSEC, WKEY, KeyType::TYPE, KeyMap::MAP, SettingsGroup::GROUP,      \
         KeyFlag::FLAGS, [](SettingsState& s) -> void* { return &s.SEC.NAME; },                \
         [](const SettingsState& s, void* out) {                                               \
           (void)s;                                                                            \
           using T = std::remove_cvref_t<decltype(s.SEC.NAME)>;                                \
           *static_cast<T*>(out) = KeyDefault<T>(DEF);                                          \
         }},
// The common case: the read key, the write section and the write key all equal the field and
// section names. The _S form is for keys whose stored spelling differs.
#define VELMORA_KEY_ENTRY(SEC, NAME, TYPE, MAP, DEF, GROUP, FLAGS) \
  VELMORA_KEY_ENTRY_S(SEC, NAME, TYPE, MAP, DEF, GROUP, FLAGS, #NAME, #SEC, #NAME)
#define VELMORA_SECTION_ENTRIES(SEC) VELMORA_KEYS_##SEC(VELMORA_KEY_ENTRY, VELMORA_KEY_ENTRY_S)

// Entries follow the order in which the sections and their keys are listed; lookups that scan the
// table return the first match.
const KeyDef kKeys[] = {VELMORA_SETTINGS_SECTIONS(VELMORA_SECTION_ENTRIES)};

#undef VELMORA_SECTION_ENTRIES
#undef VELMORA_KEY_ENTRY
#undef VELMORA_KEY_ENTRY_S

// T must be the field's exact type, because the default lambda writes through a pointer to that
// type.
template <class T>
T DefaultOf(const KeyDef& key, const SettingsState& state) {
  T value{};
  key.defaultValue(state, &value);
  return value;
}

// Turns a stored number into the field's value. AtLeastOne clamps from below only: 0 and -5 become
// 1, while 7 stays 7. None passes the number through.
int MapFromIndex(KeyMap map, int index) {
  switch (map) {
    case KeyMap::PkgKind: return PackageKindFromIndex(index);
    case KeyMap::ImgMode: return ImageModeFromIndex(index);
    case KeyMap::PriceOp: return PriceOpFromIndex(index);
    case KeyMap::PriceRound: return PriceRoundFromIndex(index);
    case KeyMap::NumOp: return NumberOpFromIndex(index);
    case KeyMap::NumRound: return NumberRoundFromIndex(index);
    case KeyMap::AtLeastOne: return index < 1 ? 1 : index;
    case KeyMap::None: break;
  }
  return index;
}

// Only the operation and rounding maps are inverted. AtLeastOne and None also write the value as
// it is, so a clamped 1 is stored as 1.
int MapToIndex(KeyMap map, int code) {
  switch (map) {
    case KeyMap::PriceOp: return PriceOpToIndex(code);
    case KeyMap::PriceRound: return PriceRoundToIndex(code);
    case KeyMap::NumOp: return NumberOpToIndex(code);
    case KeyMap::NumRound: return NumberRoundToIndex(code);
    default: return code;  // the package kind and the image mode are stored as they are
  }
}

// Table names are ASCII string literals, so Latin-1 decoding keeps them unchanged.
QString Latin(const char* s) { return QString::fromLatin1(s); }
}  // namespace

QString KeyDef::Name() const { return Latin(section) + u'.' + Latin(field); }

std::span<const KeyDef> SettingsKeys() { return kKeys; }

// Splits at the first dot, so "Sec.a.b" asks for key "a.b". A key matches on either its field name
// or its read key, and a linear scan returns the first table entry that matches.
const KeyDef* FindSettingKey(const QString& name) {
  const qsizetype dot = name.indexOf(u'.');
  if (dot < 0) return nullptr;
  const QString section = FoldIniName(name.left(dot));
  const QString key = FoldIniName(name.mid(dot + 1));
  for (const KeyDef& k : kKeys)
    if (FoldIniName(Latin(k.section)) == section &&
        (FoldIniName(Latin(k.field)) == key || FoldIniName(Latin(k.readKey)) == key))
      return &k;
  return nullptr;
}

// isNumber needs text that is present and parses as an integer. A missing key or non-numeric text
// falls back to the default.
void ReadSettingKey(const KeyDef& key, const IniDocument& doc, SettingsState& state) {
  const std::optional<QString> stored = doc.Value(Latin(key.section), Latin(key.readKey));
  qint32 number = 0;
  const bool isNumber = stored && ParseIniInt(*stored, number);
  switch (key.type) {
    case KeyType::Int: {
      // For Int keys the default also passes through MapFromIndex, whereas Byte keys map only a
      // stored number.
      const qint32 v = isNumber ? number : DefaultOf<qint32>(key, state);
      key.Ref<qint32>(state) = MapFromIndex(key.map, v);
      break;
    }
    case KeyType::Short:
      // The cast keeps the low 16 bits, so a stored 70000 reads as 4464. ParseSettingText rejects
      // that range instead.
      key.Ref<qint16>(state) = qint16(isNumber ? number : DefaultOf<qint16>(key, state));
      break;
    case KeyType::Bool:
      // Any nonzero number is true, so "2" reads as true; non-numeric text gives the default.
      key.Ref<bool>(state) = isNumber ? number != 0 : DefaultOf<bool>(key, state);
      break;
    case KeyType::Text:
      // Text that is present is used even when empty; only a missing key gives the default.
      key.Ref<QString>(state) = stored ? *stored : DefaultOf<QString>(key, state);
      break;
    case KeyType::Money: {
      Currency amount;
      key.Ref<Currency>(state) =
          (stored && Currency::FromText(*stored, amount)) ? amount : DefaultOf<Currency>(key, state);
      break;
    }
    case KeyType::Single: {
      float value = 0;
      key.Ref<float>(state) =
          (stored && ParseSingle(*stored, value)) ? value : DefaultOf<float>(key, state);
      break;
    }
    case KeyType::Date:
      // A missing key passes an empty string, leaving ReadDateText to fall back to the default.
      key.Ref<QDate>(state) = ReadDateText(stored.value_or(QString()), DefaultOf<QDate>(key, state));
      break;
    case KeyType::Time:
      key.Ref<QTime>(state) = ReadTimeText(stored.value_or(QString()), DefaultOf<QTime>(key, state));
      break;
    case KeyType::Byte:
      // The cast keeps the low 8 bits, so a stored 300 becomes 44.
      key.Ref<quint8>(state) =
          isNumber ? quint8(MapFromIndex(key.map, number)) : DefaultOf<quint8>(key, state);
      break;
  }
}

// Produces the stored form of each kind: Bool as "1" or "0", and an invalid date or time as an
// empty string.
QString SettingStoredText(const KeyDef& key, const SettingsState& state) {
  switch (key.type) {
    case KeyType::Int: return QString::number(MapToIndex(key.map, key.Ref<qint32>(state)));
    case KeyType::Short: return QString::number(key.Ref<qint16>(state));
    case KeyType::Bool: return key.Ref<bool>(state) ? QStringLiteral("1") : QStringLiteral("0");
    case KeyType::Text: return key.Ref<QString>(state);
    case KeyType::Money: return key.Ref<Currency>(state).ToText();
    case KeyType::Single: return FormatSingle(key.Ref<float>(state));
    case KeyType::Date: {
      const QDate& d = key.Ref<QDate>(state);
      return d.isValid() ? FormatSettingDate(d) : QString();
    }
    case KeyType::Time: {
      const QTime& t = key.Ref<QTime>(state);
      return t.isValid() ? FormatSettingTime(t) : QString();
    }
    case KeyType::Byte: {
      const int code = key.Ref<quint8>(state);
      if (key.map == KeyMap::PkgKind && code > 3) return QString();
      return QString::number(MapToIndex(key.map, code));
    }
  }
  return QString();
}

void WriteSettingKey(const KeyDef& key, const SettingsState& state, IniDocument& doc) {
  // NoWrite keys are skipped. The write uses writeSection and writeKey, which may differ from the
  // section and key the value was read from.
  if (!key.Writable()) return;
  // A package kind outside 0 to 3 came from a bad stored number: keep that number, never
  // store a fifth kind.
  if (key.map == KeyMap::PkgKind && key.Ref<quint8>(state) > 3) return;
  doc.SetValue(Latin(key.writeSection), Latin(key.writeKey), SettingStoredText(key, state));
}

// Writes the default straight into the field's address; the state passed to defaultValue is the
// same state being changed.
void SetSettingDefault(const KeyDef& key, SettingsState& state) {
  key.defaultValue(state, key.access(state));
}

void CopySettingKey(const KeyDef& key, const SettingsState& from, SettingsState& to) {
  switch (key.type) {
    case KeyType::Int: key.Ref<qint32>(to) = key.Ref<qint32>(from); break;
    case KeyType::Short: key.Ref<qint16>(to) = key.Ref<qint16>(from); break;
    case KeyType::Bool: key.Ref<bool>(to) = key.Ref<bool>(from); break;
    case KeyType::Text: key.Ref<QString>(to) = key.Ref<QString>(from); break;
    case KeyType::Money: key.Ref<Currency>(to) = key.Ref<Currency>(from); break;
    case KeyType::Single: key.Ref<float>(to) = key.Ref<float>(from); break;
    case KeyType::Date: key.Ref<QDate>(to) = key.Ref<QDate>(from); break;
    case KeyType::Time: key.Ref<QTime>(to) = key.Ref<QTime>(from); break;
    case KeyType::Byte: key.Ref<quint8>(to) = key.Ref<quint8>(from); break;
  }
}

// Floats are compared exactly with ==.
bool SettingKeyEquals(const KeyDef& key, const SettingsState& a, const SettingsState& b) {
  switch (key.type) {
    case KeyType::Int: return key.Ref<qint32>(a) == key.Ref<qint32>(b);
    case KeyType::Short: return key.Ref<qint16>(a) == key.Ref<qint16>(b);
    case KeyType::Bool: return key.Ref<bool>(a) == key.Ref<bool>(b);
    case KeyType::Text: return key.Ref<QString>(a) == key.Ref<QString>(b);
    case KeyType::Money: return key.Ref<Currency>(a) == key.Ref<Currency>(b);
    case KeyType::Single: return key.Ref<float>(a) == key.Ref<float>(b);
    case KeyType::Date: return key.Ref<QDate>(a) == key.Ref<QDate>(b);
    case KeyType::Time: return key.Ref<QTime>(a) == key.Ref<QTime>(b);
    case KeyType::Byte: return key.Ref<quint8>(a) == key.Ref<quint8>(b);
  }
  return false;
}

// Every kind except Text parses the trimmed text; Text keeps the text exactly as typed. For a
// secret key the message leaves the typed text out. Each case assigns only after its parse
// succeeds, which keeps the state unchanged on failure.
bool ParseSettingText(const KeyDef& key, const QString& text, SettingsState& state,
                      QString* message) {
  auto fail = [&] {
    if (message)
      *message = QStringLiteral("“") + key.Name() +
                 (key.IsSecret() ? QStringLiteral("”的值无效")
                                 : QStringLiteral("”的值无效：") + text);
    return false;
  };
  const QString t = text.trimmed();
  qint32 number = 0;
  switch (key.type) {
    case KeyType::Int:
      if (!ParseIniInt(t, number)) return fail();
      key.Ref<qint32>(state) = MapFromIndex(key.map, number);
      return true;
    case KeyType::Short:
      // Range-checked to -32768..32767 here, unlike the read, which truncates.
      if (!ParseIniInt(t, number) || number < std::numeric_limits<qint16>::min() ||
          number > std::numeric_limits<qint16>::max())
        return fail();
      key.Ref<qint16>(state) = qint16(number);
      return true;
    case KeyType::Bool:
      if (!ParseIniInt(t, number)) return fail();
      key.Ref<bool>(state) = number != 0;
      return true;
    case KeyType::Text:
      key.Ref<QString>(state) = text;
      return true;
    case KeyType::Money: {
      Currency amount;
      if (!Currency::FromText(t, amount)) return fail();
      key.Ref<Currency>(state) = amount;
      return true;
    }
    case KeyType::Single: {
      float value = 0;
      if (!ParseSingle(t, value)) return fail();
      key.Ref<float>(state) = value;
      return true;
    }
    case KeyType::Date: {
      // An invalid fallback date is passed so that unreadable text shows up as an invalid result.
      const QDate d = ReadDateText(t, QDate());
      if (!d.isValid()) return fail();
      key.Ref<QDate>(state) = d;
      return true;
    }
    case KeyType::Time: {
      const QTime tm = ReadTimeText(t, QTime());
      if (!tm.isValid()) return fail();
      key.Ref<QTime>(state) = tm;
      return true;
    }
    case KeyType::Byte:
      if (!ParseIniInt(t, number)) return fail();
      // Only the package kind is range-checked. Other Byte values pass through quint8, so 300
      // becomes 44.
      if (key.map == KeyMap::PkgKind && (number < 0 || number > 3)) return fail();
      key.Ref<quint8>(state) = quint8(MapFromIndex(key.map, number));
      return true;
  }
  return fail();
}

// Parses into a copy and commits it by move only when every pair succeeds. An unknown name stops
// with a message. When a key appears twice, the later pair wins.
bool ApplySettingTexts(SettingsState& state, std::span<const std::pair<QString, QString>> texts,
                       QString* message) {
  SettingsState next = state;
  for (const auto& [name, text] : texts) {
    const KeyDef* key = FindSettingKey(name);
    if (!key) {
      if (message) *message = QStringLiteral("未知的设置项：") + name;
      return false;
    }
    if (!ParseSettingText(*key, text, next, message)) return false;
  }
  state = std::move(next);
  return true;
}

}  // namespace velmora

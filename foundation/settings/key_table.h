// The key table generated from settings_keys.h: one entry per key with both spellings, its kind,
// value map, procedure group, flags, and access to its field and its default. The reader, the
// writer, the dialogs' text parsing and the tests all walk this one table.
#pragma once

#include "foundation/settings/settings_state.h"

#include <QString>

#include <span>

namespace velmora {

enum class KeyType : quint8 { Int, Short, Bool, Text, Money, Single, Date, Time, Byte };

// Value maps and clamps applied when a key is read (and inverted when it is written).
enum class KeyMap : quint8 { None, PkgKind, ImgMode, PriceOp, PriceRound, NumOp, NumRound, AtLeastOne };

namespace KeyFlag {
inline constexpr unsigned None = 0;
inline constexpr unsigned NoWrite = 1;  // read and shown only, never written
inline constexpr unsigned Secret = 2;   // never logged
}  // namespace KeyFlag

// The section procedures: mostly one per section; UPDATAINFO, RENAMETBI and RENAMETITLE are
// split over several.
enum class SettingsGroup : quint8 {
#define VELMORA_GROUP(SEC) SEC,
  VELMORA_SETTINGS_SECTIONS(VELMORA_GROUP)
#undef VELMORA_GROUP
  UpdataTimeouts, RENAMETBI_Main, RENAMETBI_Sale, RENAMETITLE_Folder, RENAMETITLE_WapFolder,
  RENAMETITLE_Title,
};

struct KeyDef {
  const char* section;       // the reader's section, also the member of SettingsState
  const char* field;         // the member inside the section
  const char* readKey;       // the key the reader asks for
  const char* writeSection;  // the section and key the writer writes
  const char* writeKey;
  KeyType type;
  KeyMap map;
  SettingsGroup group;
  unsigned flags;
  void* (*access)(SettingsState& state);
  // Writes the default (of the field's type) to `out`; `state` is the state being read into.
  void (*defaultValue)(const SettingsState& state, void* out);

  QString Name() const;  // "SECTION.Key"
  bool Writable() const { return !(flags & KeyFlag::NoWrite); }
  bool IsSecret() const { return flags & KeyFlag::Secret; }

  template <class T>
  T& Ref(SettingsState& state) const { return *static_cast<T*>(access(state)); }
  template <class T>
  const T& Ref(const SettingsState& state) const {
    return *static_cast<const T*>(access(const_cast<SettingsState&>(state)));
  }
};

std::span<const KeyDef> SettingsKeys();
// By "SECTION.Key" (the reader's spelling, matched without letter case); null when unknown.
const KeyDef* FindSettingKey(const QString& name);

// Reads the key from its stored text (nullopt: missing) into the state, with default, map and
// clamp. Never fails: text that does not convert gives the default.
class IniDocument;
void ReadSettingKey(const KeyDef& key, const IniDocument& doc, SettingsState& state);
// Writes the key's value with the writer's spelling. A package kind outside 0 to 3 is not
// written: the stored value stays as it was.
void WriteSettingKey(const KeyDef& key, const SettingsState& state, IniDocument& doc);
// Sets the key to its default.
void SetSettingDefault(const KeyDef& key, SettingsState& state);
void CopySettingKey(const KeyDef& key, const SettingsState& from, SettingsState& to);
bool SettingKeyEquals(const KeyDef& key, const SettingsState& a, const SettingsState& b);

// The text a value is stored as (empty for a package kind outside 0 to 3).
QString SettingStoredText(const KeyDef& key, const SettingsState& state);
// Strict parse of a value typed in a dialog, in the stored form of its kind (for a mapped key:
// the dialog's position). False with a message when the text does not convert; the state is
// then unchanged.
bool ParseSettingText(const KeyDef& key, const QString& text, SettingsState& state,
                      QString* message);
// All or nothing: every (SECTION.Key, text) pair parses, or the state stays as it was.
bool ApplySettingTexts(SettingsState& state, std::span<const std::pair<QString, QString>> texts,
                       QString* message);

}  // namespace velmora

// The settings file as text: its lines read the way the library reads them,
// so that a save changes the values it means to and keeps every other line
// (other sections, comments, blank lines, keys the game never uses) byte
// for byte and in order. The file is read into lines once; each change
// edits only the lines it touches, and a value is looked up in the lines.
#ifndef TARNOWEN_CONFIG_TEXT_H
#define TARNOWEN_CONFIG_TEXT_H

#include <optional>
#include <string>
#include <vector>

class ConfigText {
public:
   explicit ConfigText(const std::string &bytes = std::string());

   // The whole file, every line joined again.
   std::string bytes() const;

   // The value the library reads for the key in the section: the first line
   // of the key, its text after the name and any white space and "=" signs,
   // without trailing white space. Nothing when the key is absent, or when
   // that line holds no value, which the library reads as absent too.
   std::optional<std::string> value(const char *section, const char *key) const;

   // key = value in the section. The line the library reads the key from
   // is rewritten in place; a key the section lacks goes after the last key
   // of the section's first appearance (where the library reads it back,
   // whatever blank lines there are), and a missing section is added at the
   // end.
   void set(const char *section, const char *key, const std::string &value);

   // Takes away every line of the key in the section.
   void remove(const char *section, const char *key);

private:
   enum class Kind { Other, Header, Key };
   struct Line {
      std::string bytes;       // the line with its break, as in the file
      Kind kind;
      std::string name;        // a key's name, or a header as "[section]"
      std::string value;       // a key's value as the library reads it
      bool ends_in_break;      // false for a last line that runs to the end
   };

   // The line that starts at `pos` of the bytes, as the library reads it.
   static Line read_line(const std::string &bytes, std::size_t pos);
   static Line line_of(const std::string &text);
   // Index of every line of the key in the section, in file order.
   std::vector<std::size_t> lines_of(const char *section, const char *key) const;
   std::size_t first_header(const std::string &header) const;
   std::size_t last_key_of_first(const std::string &header) const;
   void insert_after(std::size_t index, const std::string &text);
   void end_last_line();

   std::vector<Line> lines_;
};

// A value as the library's get_config_int reads it (a number in any base C
// reads, a leading one of text that is more), or `fallback` when there is
// no value.
int config_int_of(const std::optional<std::string> &value, int fallback);
int config_int_of(const char *value, int fallback);

// The one rule for a key stored under an older name before: its value is the
// key's own while the key is there, else the old key's (no old key: "").
// `stored(key)` answers a key's value or nothing, from the file's lines or
// the library's configuration alike.
template <typename Stored>
auto value_or_old(Stored stored, const char *key, const char *old_key) -> decltype(stored(key))
{
   auto value = stored(key);
   if (value || !old_key || !*old_key)
      return value;
   return stored(old_key);
}

#endif

// The settings file as text: its lines read the way the library reads them,
// so that a save changes the values it means to and keeps every other line
// (other sections, comments, blank lines, keys the game never uses) byte
// for byte and in order.
#ifndef TARNOWEN_CONFIG_TEXT_H
#define TARNOWEN_CONFIG_TEXT_H

#include <string>
#include <vector>

class ConfigText {
public:
   explicit ConfigText(std::string bytes = std::string());

   const std::string &bytes() const { return bytes_; }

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
      std::size_t start;      // first byte of the line
      std::size_t next;       // first byte after its line break
      Kind kind;
      std::string name;       // a key's name, or a header as "[section]"
      bool ends_in_break;     // false for a last line that runs to the end
   };

   void parse();
   // Index of every line of the key in the section, in file order.
   std::vector<std::size_t> lines_of(const char *section, const char *key) const;
   std::size_t first_header(const std::string &header) const;
   std::size_t last_key_of_first(const std::string &header) const;
   void replace_line(std::size_t index, const std::string &text);
   void insert_after(std::size_t index, const std::string &text);
   void end_last_line();

   std::string bytes_;
   std::vector<Line> lines_;
};

#endif

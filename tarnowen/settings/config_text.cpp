#include "tarnowen/settings/config_text.h"

#include <allegro.h>

#include <utility>

namespace {

constexpr std::size_t NONE = static_cast<std::size_t>(-1);

bool is_break(int c) { return c == '\r' || c == '\n'; }

// "[section]", as the library names a section's header; "" for the keys
// before any header.
std::string header_of(const char *section)
{
   if (!section || !*section)
      return std::string();
   std::string h = section;
   if (h.front() != '[')
      h.insert(h.begin(), '[');
   if (h.back() != ']')
      h.push_back(']');
   return h;
}

bool same_name(const std::string &a, const char *b)
{
   return ustricmp(a.c_str(), b) == 0;
}

bool is_header_name(const std::string &name)
{
   return name.size() >= 2 && name.front() == '[' && name.back() == ']';
}

}  // namespace

ConfigText::ConfigText(std::string bytes) : bytes_(std::move(bytes))
{
   parse();
}

// One line as the library reads it: characters of the current text
// encoding up to a line break (a "\r\n" or "\n\r" pair is one break), so a
// character cut short before a break takes the break's bytes with it; the
// line's text ends at a NUL byte. Leading white space is skipped; the name
// runs to white space, "=" or "#". A line without a name is blank or a
// comment; a name in brackets is a section's header.
void ConfigText::parse()
{
   lines_.clear();
   // The padding stops a character whose stated width runs past the end.
   const std::string padded = bytes_ + std::string(8, '\0');
   const char *data = padded.c_str();
   const std::size_t length = bytes_.size();
   std::size_t pos = 0;
   while (pos < length) {
      const std::size_t start = pos;
      std::string text;
      bool ended_at_nul = false;
      bool ends_in_break = false;
      while (pos < length) {
         const int c = ugetc(data + pos);
         if (is_break(c)) {
            ends_in_break = true;
            pos++;
            if (pos < length && is_break(data[pos]) && data[pos] != data[pos - 1])
               pos++;
            break;
         }
         if (c == 0)
            ended_at_nul = true;
         if (!ended_at_nul) {
            char enc[8];
            text.append(enc, usetc(enc, c));
         }
         pos += uwidth(data + pos);
      }
      if (pos > length)
         pos = length;

      const char *p = text.c_str();
      while (*p && uisspace(ugetc(p)))
         p += uwidth(p);
      const char *name_start = p;
      for (int c = ugetc(p); c && !uisspace(c) && c != '=' && c != '#'; c = ugetc(p))
         p += uwidth(p);
      std::string name(name_start, p);
      const Kind kind = name.empty() ? Kind::Other : is_header_name(name) ? Kind::Header : Kind::Key;
      lines_.push_back({start, pos, kind, std::move(name), ends_in_break});
   }
}

// The library's search: a section runs from each of its headers to the next
// header, so a section that appears twice is searched in both places, and
// the first line of the key is the one that counts.
std::vector<std::size_t> ConfigText::lines_of(const char *section, const char *key) const
{
   const std::string header = header_of(section);
   bool in_section = header.empty();
   std::vector<std::size_t> found;
   for (std::size_t i = 0; i < lines_.size(); i++) {
      const Line &line = lines_[i];
      if (line.kind == Kind::Header && !header.empty())
         in_section = same_name(line.name, header.c_str());
      else if (line.kind == Kind::Key && in_section && same_name(line.name, key))
         found.push_back(i);
   }
   return found;
}

std::size_t ConfigText::first_header(const std::string &header) const
{
   for (std::size_t i = 0; i < lines_.size(); i++)
      if (lines_[i].kind == Kind::Header && same_name(lines_[i].name, header.c_str()))
         return i;
   return NONE;
}

// Where a new key of the section goes: after the last key of the section's
// first appearance, else right after its header; NONE without a header.
std::size_t ConfigText::last_key_of_first(const std::string &header) const
{
   std::size_t at = first_header(header);
   if (at == NONE)
      return NONE;
   for (std::size_t i = at + 1; i < lines_.size() && lines_[i].kind != Kind::Header; i++)
      if (lines_[i].kind == Kind::Key)
         at = i;
   return at;
}

void ConfigText::replace_line(std::size_t index, const std::string &text)
{
   const Line &line = lines_[index];
   // The line's own break is kept; a last line without one stays without.
   std::size_t end = line.next;
   while (end > line.start && is_break(bytes_[end - 1]))
      end--;
   bytes_.replace(line.start, end - line.start, text);
   parse();
}

// Gives the last line a line break the library sees. A character cut short
// at the end of the file takes the next bytes, so each added break may go
// into it (where it was already read as one unknown character) until one
// is left over as the break.
void ConfigText::end_last_line()
{
   constexpr int LONGEST_CHARACTER = 8;
   for (int i = 0; i <= LONGEST_CHARACTER && !lines_.empty() && !lines_.back().ends_in_break; i++) {
      bytes_ += '\n';
      parse();
   }
}

void ConfigText::insert_after(std::size_t index, const std::string &text)
{
   if (index != NONE && index + 1 == lines_.size())
      end_last_line();
   const std::size_t at = index == NONE ? 0 : lines_[index].next;
   bytes_.insert(at, text + "\n");
   parse();
}

void ConfigText::set(const char *section, const char *key, const std::string &value)
{
   const std::string line = std::string(key) + " = " + value;
   const std::vector<std::size_t> found = lines_of(section, key);
   if (!found.empty()) {
      replace_line(found.front(), line);
      return;
   }
   const std::string header = header_of(section);
   if (header.empty()) {
      insert_after(NONE, line);
      return;
   }
   std::size_t at = last_key_of_first(header);
   if (at == NONE) {
      end_last_line();
      if (!bytes_.empty())
         bytes_ += '\n';
      bytes_ += header + "\n";
      parse();
      at = lines_.size() - 1;
   }
   insert_after(at, line);
}

void ConfigText::remove(const char *section, const char *key)
{
   const std::vector<std::size_t> found = lines_of(section, key);
   for (auto i = found.rbegin(); i != found.rend(); ++i)
      bytes_.erase(lines_[*i].start, lines_[*i].next - lines_[*i].start);
   parse();
}

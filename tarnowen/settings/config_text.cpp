#include "tarnowen/settings/config_text.h"

#include <allegro.h>

#include <algorithm>
#include <utility>

namespace {

constexpr std::size_t NONE = static_cast<std::size_t>(-1);
// The longest character of any text encoding the library reads. Bytes past
// the end are read as this many NULs, so a character whose stated width
// runs past the end stops there.
constexpr std::size_t LONGEST_CHARACTER = 8;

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

const char *skip_white(const char *p)
{
   while (*p && uisspace(ugetc(p)))
      p += uwidth(p);
   return p;
}

// What follows a key's name: past white space and "=" signs, up to the last
// character that is not white space.
std::string value_after_name(const char *p)
{
   for (int c = ugetc(p); c && (uisspace(c) || c == '='); c = ugetc(p))
      p += uwidth(p);
   const char *start = p;
   const char *end = p;
   for (int c = ugetc(p); c; c = ugetc(p)) {
      p += uwidth(p);
      if (!uisspace(c))
         end = p;
   }
   return std::string(start, end);
}

}  // namespace

ConfigText::ConfigText(const std::string &bytes)
{
   const std::string padded = bytes + std::string(LONGEST_CHARACTER, '\0');
   lines_.reserve(static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
   for (std::size_t pos = 0; pos < bytes.size();) {
      lines_.push_back(read_line(padded, pos));
      pos += lines_.back().bytes.size();
   }
}

// One line as the library reads it: characters of the current text
// encoding up to a line break (a "\r\n" or "\n\r" pair is one break), so a
// character cut short before a break takes the break's bytes with it; the
// line's text ends at a NUL byte. Leading white space is skipped; the name
// runs to white space, "=" or "#". A line without a name is blank or a
// comment; a name in brackets is a section's header. `padded` is the file
// followed by LONGEST_CHARACTER NULs.
ConfigText::Line ConfigText::read_line(const std::string &padded, std::size_t start)
{
   const char *data = padded.c_str();
   const std::size_t length = padded.size() - LONGEST_CHARACTER;
   // In the encodings where a byte below 128 is that character (UTF-8 and
   // the 8-bit ones), such a byte is taken as it is, without decoding.
   const int format = get_uformat();
   const bool ascii_is_itself = format == U_UTF8 || format == U_ASCII || format == U_ASCII_CP;
   std::size_t pos = start;
   std::string text;
   bool ended_at_nul = false;
   bool ends_in_break = false;
   while (pos < length) {
      const unsigned char byte = static_cast<unsigned char>(data[pos]);
      if (ascii_is_itself && byte > 0 && byte < 0x80 && !is_break(byte)) {
         if (!ended_at_nul)
            text.push_back(static_cast<char>(byte));
         pos++;
         continue;
      }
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
         char enc[LONGEST_CHARACTER];
         text.append(enc, usetc(enc, c));
      }
      pos += uwidth(data + pos);
   }
   if (pos > length)
      pos = length;

   const char *p = skip_white(text.c_str());
   const char *name_start = p;
   for (int c = ugetc(p); c && !uisspace(c) && c != '=' && c != '#'; c = ugetc(p))
      p += uwidth(p);
   Line line{padded.substr(start, pos - start), Kind::Other, std::string(name_start, p),
             std::string(), ends_in_break};
   if (line.name.empty())
      return line;
   line.kind = is_header_name(line.name) ? Kind::Header : Kind::Key;
   if (line.kind == Kind::Key)
      line.value = value_after_name(p);
   return line;
}

// A line made of `text` alone, read as the library would.
ConfigText::Line ConfigText::line_of(const std::string &text)
{
   return read_line(text + std::string(LONGEST_CHARACTER, '\0'), 0);
}

std::string ConfigText::bytes() const
{
   std::size_t size = 0;
   for (const Line &line : lines_)
      size += line.bytes.size();
   std::string all;
   all.reserve(size);
   for (const Line &line : lines_)
      all += line.bytes;
   return all;
}

// The library's search: a section runs from each of its headers to the next
// header, so a section that appears twice is searched in both places, and
// the first line of the key is the one that counts. The keys of no section
// are those before the first header.
std::vector<std::size_t> ConfigText::lines_of(const char *section, const char *key) const
{
   const std::string header = header_of(section);
   bool in_section = header.empty();
   std::vector<std::size_t> found;
   for (std::size_t i = 0; i < lines_.size(); i++) {
      const Line &line = lines_[i];
      if (line.kind == Kind::Header)
         in_section = !header.empty() && same_name(line.name, header.c_str());
      else if (line.kind == Kind::Key && in_section && same_name(line.name, key))
         found.push_back(i);
   }
   return found;
}

std::optional<std::string> ConfigText::value(const char *section, const char *key) const
{
   const std::vector<std::size_t> found = lines_of(section, key);
   if (found.empty() || lines_[found.front()].value.empty())
      return std::nullopt;
   return lines_[found.front()].value;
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

// Gives the last line a line break the library sees. A character cut short
// at the end of the file takes the next bytes, so each added break may go
// into it (where it was already read as one unknown character) until one
// is left over as the break.
void ConfigText::end_last_line()
{
   for (std::size_t i = 0; i <= LONGEST_CHARACTER && !lines_.empty() && !lines_.back().ends_in_break; i++)
      lines_.back() = line_of(lines_.back().bytes + "\n");
}

// A line after every other line ends in a break, so it is read on its own.
void ConfigText::insert_after(std::size_t index, const std::string &text)
{
   if (index != NONE && index + 1 == lines_.size())
      end_last_line();
   const std::size_t at = index == NONE ? 0 : index + 1;
   lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), line_of(text + "\n"));
}

void ConfigText::set(const char *section, const char *key, const std::string &value)
{
   const std::string text = std::string(key) + " = " + value;
   const std::vector<std::size_t> found = lines_of(section, key);
   if (!found.empty()) {
      // The line's own break is kept; a last line without one stays without.
      Line &line = lines_[found.front()];
      std::size_t end = line.bytes.size();
      while (end > 0 && is_break(line.bytes[end - 1]))
         end--;
      line = line_of(text + line.bytes.substr(end));
      return;
   }
   const std::string header = header_of(section);
   if (header.empty()) {
      insert_after(NONE, text);
      return;
   }
   std::size_t at = last_key_of_first(header);
   if (at == NONE) {
      end_last_line();
      if (!lines_.empty())
         lines_.push_back(line_of("\n"));
      lines_.push_back(line_of(header + "\n"));
      at = lines_.size() - 1;
   }
   insert_after(at, text);
}

void ConfigText::remove(const char *section, const char *key)
{
   const std::vector<std::size_t> found = lines_of(section, key);
   for (auto i = found.rbegin(); i != found.rend(); ++i)
      lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(*i));
}

int config_int_of(const char *value, int fallback)
{
   if (!value || !*value)
      return fallback;
   return static_cast<int>(ustrtol(value, nullptr, 0));
}

int config_int_of(const std::optional<std::string> &value, int fallback)
{
   return value ? config_int_of(value->c_str(), fallback) : fallback;
}

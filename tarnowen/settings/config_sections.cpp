// Repair of a hand-written configuration file: a section that a new key
// would miss is moved to the end of the file.
#include "tarnowen/settings/config_sections.h"

#include <allegro.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

// A key nobody else uses, set for a moment to see where a new key lands.
constexpr char PROBE_KEY[] = "tarnowen_where_new_keys_go";

bool config_section_listed(const char *header)
{
   const char **names = nullptr;
   const int n = list_config_sections(&names);
   bool found = false;
   for (int i = 0; i < n && !found; i++)
      found = ustricmp(names[i], header) == 0;
   free_config_entries(&names);
   return found;
}

void forget_probe_key(void)
{
   const char **names = nullptr;
   const int n = list_config_sections(&names);
   for (int i = 0; i < n; i++)
      while (get_config_string(names[i], PROBE_KEY, nullptr))
         set_config_string(names[i], PROBE_KEY, nullptr);
   free_config_entries(&names);
   while (get_config_string("", PROBE_KEY, nullptr))
      set_config_string("", PROBE_KEY, nullptr);
}

// Moves every key of the section (the first value of each) into one new
// section of that name at the end of the file, and drops the old headers.
void move_config_section_to_end(const char *section, const char *header)
{
   std::vector<std::pair<std::string, std::string>> keys;
   const char **names = nullptr;
   const int n = list_config_entries(section, &names);
   for (int i = 0; i < n; i++) {
      const char *value = get_config_string(section, names[i], nullptr);
      if (value)
         keys.emplace_back(names[i], value);
   }
   free_config_entries(&names);

   for (const auto &kv : keys)
      while (get_config_string(section, kv.first.c_str(), nullptr))
         set_config_string(section, kv.first.c_str(), nullptr);
   // A header is found as a key of that name from anywhere in the file.
   while (config_section_listed(header))
      set_config_string("", header, nullptr);
   for (const auto &kv : keys)
      set_config_string(section, kv.first.c_str(), kv.second.c_str());
}

}  // namespace

void keep_config_section_writable(const char *section)
{
   char header[256];
   std::snprintf(header, sizeof header, "[%s]", section);
   if (!config_section_listed(header))
      return;  // the library makes a new section at the end of the file, which is sound

   // The library puts a new key at the first blank line after the section's
   // header. With no blank line before the next header that is in another
   // section, where the key is lost: a tally or setting written there would
   // never be read back.
   set_config_string(section, PROBE_KEY, "1");
   const bool lands_in_section = get_config_string(section, PROBE_KEY, nullptr) != nullptr;
   forget_probe_key();
   if (!lands_in_section)
      move_config_section_to_end(section, header);
}

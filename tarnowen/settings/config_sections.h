// Repair of a hand-written configuration file, so that what the game writes
// into a section is read back from it.
#ifndef TARNOWEN_CONFIG_SECTIONS_H
#define TARNOWEN_CONFIG_SECTIONS_H

// Makes sure that a key the game adds to a section of the configuration is
// read back from that section: a section whose last key is followed straight
// by another section's header (a hand-written file) is moved to the end of
// the file, keeping the first value of each of its keys.
void keep_config_section_writable(const char *section);

#endif

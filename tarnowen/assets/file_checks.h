// The library's loaders trust the sizes a file states: a datafile cut short
// or a picture claiming a huge size crashes them. These checks read a file's
// structure and headers first, so such a file is reported instead.
#ifndef TARNOWEN_FILE_CHECKS_H
#define TARNOWEN_FILE_CHECKS_H

// What is wrong with a font datafile, or nullptr: every object must lie
// inside the file, and objects 0 and 1 must be fonts whose glyphs lie inside
// them.
const char *font_file_fault(const char *file);

// What is wrong with a BMP file's header, or nullptr.
const char *picture_file_fault(const char *file);

#endif

#pragma once

#include <string>
#include <string_view>

namespace korvane {

// How paths are spelled: Windows separates folders with "\" or "/" (and a drive with ":"), POSIX
// with "/". The helpers take the style as a parameter so that both spellings can be handled
// anywhere: a path that names a file takes the style of the file system that holds it
// (FileSystem::Style), a path of the machine itself (the program's own) the native one.
enum class PathStyle { Windows, Posix };

// The style of this machine's own file system.
PathStyle NativePathStyle();

// The folder separator that this program writes for the style.
char PathSeparator(PathStyle style);
// True for the characters that separate folders in the style ("\" and "/", or "/").
bool IsFolderSeparator(char c, PathStyle style);
// True for every character that ends a folder part in the style: the folder separators and, on
// Windows, the drive's ":".
bool IsPathSeparator(char c, PathStyle style);
bool EndsWithSeparator(std::string_view path, PathStyle style);

// The folder text with one separator at its end; an empty text stays empty. Only a folder
// separator counts: a Windows drive "C:" still gets its "\".
std::string WithTrailingSeparator(std::string_view folder, PathStyle style);

// The text after the last separator (the whole path when there is none).
std::string_view FileNamePart(std::string_view path, PathStyle style);
// The text up to and including the last separator; empty when there is none.
std::string_view FolderPart(std::string_view path, PathStyle style);

// Whether a Windows path names one of the system's devices instead of a file: a last part
// CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, CONIN$ or CONOUT$ in any letter case, with or
// without an extension or trailing spaces ("nul.fmc", "C:\\x\\Com1 .txt"), or a path in the
// device namespace ("\\\\.\\..."). Reading one may wait for input for good.
bool IsWindowsDeviceName(std::string_view path);

// Replaces the extension of the file-name part (from its last "." on) by ext, which includes
// its dot; a name without a dot gets ext appended.
std::string ReplaceExtension(std::string_view path, std::string_view ext, PathStyle style);

}  // namespace korvane

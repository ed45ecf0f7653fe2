/*
 * Loads a named asset: finds a file for the name that can be opened, hands its path to
 * LoadFromFile and reports a failure on the status line. FindFile tries the name as given, then
 * four directories, then the asset folder. ToLocalPath supplies the UTF-8 paths for the file
 * calls.
 */
#include "HZRD3D_Resource.h"

#include "AssetFolder.h"
#include "StatusText.h"

#include <QString>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

HZRD3D_Resource::HZRD3D_Resource() = default;

HZRD3D_Resource::~HZRD3D_Resource() = default;

bool HZRD3D_Resource::Load(const std::shared_ptr<RenderDevice>& newDevice, const std::wstring& newName)
{
    Unload();
    device = newDevice;
    if (!device)
    {
        return false;
    }
    // Like the device, the name is not cleared here when the load fails; it stays until the next
    // Load or Unload.
    name = newName;

    const std::wstring path = FindFile(name);
    if (path.empty())
    {
        // When none were found at all, one line at start-up has said where the game looked.
        if (!AssetFolder::Missing())
        {
            SetStatusText(L"**ERROR** [" + name + L"]: file not found!");
        }
        return false;
    }
    if (!LoadFromFile(path))
    {
        SetStatusText(L"**ERROR** [" + name + L"]: open for loading failed!");
        return false;
    }
    return true;
}

void HZRD3D_Resource::Unload()
{
    device.reset();
    name.clear();
}

std::wstring HZRD3D_Resource::FindFile(const std::wstring& name)
{
    static const std::array<const wchar_t*, 4> directories = {L"./Textures", L"Textures", L"./MeshFiles",
                                                              L"MeshFiles"};
    std::wstring candidate = name;
    // Each pass tests the candidate before building the next: pass 0 tests the bare name, passes 1
    // to 4 test directories[i - 1]. The return after the last directory ends the loop.
    for (std::size_t i = 0;; ++i)
    {
        // Only regular files count: a directory of that name must not hide
        // the real file, and opening a FIFO would block for ever.
        const std::string local = ToLocalPath(candidate);
        // With an error code a missing or unreachable path just counts as no regular file instead
        // of throwing.
        std::error_code error;
        if (std::filesystem::is_regular_file(local, error))
        {
            // Opening proves that the file can be read, not merely that it exists.
            if (std::FILE* file = std::fopen(local.c_str(), "r"))
            {
                std::fclose(file);
                return candidate;
            }
        }
        if (i == directories.size())
        {
            // Then the folder the program found its assets in, wherever it was started.
            if (AssetFolder::Get().empty())
            {
                return {};
            }
            const std::string inFolder = AssetFolder::Locate(ToLocalPath(name));
            // A path that comes back unchanged is taken as not found.
            return inFolder == ToLocalPath(name) ? std::wstring() : QString::fromStdString(inFolder).toStdWString();
        }
        candidate = std::wstring(directories[i]) + L"/" + name;
    }
}

// Encodes each wchar_t as one whole code point: 0xE9 becomes the bytes 0xC3 0xA9.
std::string HZRD3D_Resource::ToLocalPath(const std::wstring& path)
{
    std::string utf8;
    utf8.reserve(path.size());
    for (const wchar_t wide : path)
    {
        auto c = static_cast<std::uint32_t>(wide);
        // Surrogates and values above 0x10FFFF have no valid UTF-8 form, so U+FFFD takes their
        // place.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        {
            c = 0xFFFD;
        }
        if (c < 0x80)
        {
            utf8 += static_cast<char>(c);
        }
        else if (c < 0x800)
        {
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
        else if (c < 0x10000)
        {
            utf8 += static_cast<char>(0xE0 | (c >> 12));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
        else
        {
            utf8 += static_cast<char>(0xF0 | (c >> 18));
            utf8 += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

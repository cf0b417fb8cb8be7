#pragma once

#include <string>

#include <boost/filesystem.hpp>

// A fresh folder under the system's temporary folder, removed with the object.
class CTempDir
{
public:
    // In the system's temporary folder, or in `parent` (a run tree's data
    // folder, for files a scene may only name there).
    explicit CTempDir(const boost::filesystem::path& parent = boost::filesystem::temp_directory_path())
        : m_Path(parent / boost::filesystem::unique_path("sds-test-%%%%-%%%%"))
    {
        boost::filesystem::create_directories(m_Path);
    }
    ~CTempDir()
    {
        boost::system::error_code ignored;
        boost::filesystem::remove_all(m_Path, ignored);
    }

    std::string Path() const { return m_Path.string(); }
    std::string File(const std::string& name) const { return (m_Path / name).string(); }

private:
    boost::filesystem::path m_Path;
};

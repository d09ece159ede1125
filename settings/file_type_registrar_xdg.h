// The file type registration on a Linux desktop, for the current user only:
// the MIME package in $XDG_DATA_HOME/mime/packages, the desktop entry in
// $XDG_DATA_HOME/applications and the program as the type's default
// application ($XDG_CONFIG_HOME/mimeapps.list), with the desktop's databases
// brought up to date where their tools are installed.
#pragma once

#include "settings/file_type_registrar.h"
#include "settings/registry/registry.h"

#include <QString>

#include <functional>
#include <memory>
#include <string>

class xdg_file_type_registrar_class final : public file_type_registrar_interface {
public:
    // The full path of a desktop tool by its name, empty when it is not
    // installed.
    using tool_finder = std::function<QString(const QString& name)>;

    // `program_path`: the absolute path of the program file, for the desktop
    // entry's Exec=. `old_store`: the settings store in which earlier
    // versions kept a registry-style registration, removed with ours (may be
    // null). `find_tool`: where the tools are; by default on PATH.
    xdg_file_type_registrar_class(QString program_path, std::shared_ptr<registry_provider_interface> old_store,
                                  tool_finder find_tool = {});

    void register_extension(const std::string& extension) const override;
    void unregister_extension(const std::string& extension) const override;

private:
    QString program_path_;
    std::shared_ptr<registry_provider_interface> old_store_;
    tool_finder find_tool_;
};

// The desktop entry's Exec= value for the program at `program_path` opening
// one file: the path as it is, or quoted and escaped where it has a reserved
// character. Throws registry_error for a path that no desktop entry can hold
// (control characters, a percent sign).
QString xdg_exec_line(const QString& program_path);

// mimeapps.list text with `desktop_id` the default application of
// `mime_type`, and with it gone from every list of that type (the other
// applications' entries kept as they were).
QByteArray mimeapps_with_default(const QByteArray& text, const QString& mime_type, const QString& desktop_id);
QByteArray mimeapps_without(const QByteArray& text, const QString& mime_type, const QString& desktop_id);

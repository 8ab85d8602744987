#pragma once
// The commands of versions 3.2, 3.5 and 4.0 (VXM) on the project manager's
// outside-data menu, implemented above the manager: version code 30, 35 or
// 40; master kinds 1 name master, 2 unit, 3 use, 4 structure master, 5
// finish-list file, 6 cost-item settings.
namespace projects {

class OlderVersionCommands {
public:
    virtual ~OlderVersionCommands() = default;
    virtual void dataIn(int versionCode) = 0;
    virtual void dataOut(int versionCode) = 0;
    virtual void masterIn(int versionCode, int kind) = 0;
    virtual void masterOut(int versionCode, int kind) = 0;
};

} // namespace projects

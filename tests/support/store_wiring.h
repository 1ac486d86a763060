// The hooks through which the link reaches the dataset store, set as install_all sets them, for
// tests that run the store over the link without the program's windows.
#pragma once

#include "app/app.h"
#include "app/publics.h"
#include "datasets/connection.h"
#include "datasets/zelk7ds_file.h"
#include "link/link_context.h"

namespace zelk::test {

inline void wire_store(App& a) {
    LinkHooks& link = link_context().hooks;
    link.ConnectionMade = [&a] {
        ConnectionMade();
        return a.publics.sys_connected;
    };
    link.ConnectionLost = [] { ConnectionLost(); };
    link.save_dataset = [] { return !save_dataset().isEmpty(); };
}

} // namespace zelk::test

/*
 * Fetches the hooks from the current App and treats an unset file dialog as a cancelled one.
 */
#include "datasets/dataset_hooks.h"

#include "app/app.h"

namespace zelk {

DatasetHooks& dataset_hooks() {
    return app().service<DatasetHooks>();
}

QString choose_file(const FileRequest& request) {
    const auto& choose = dataset_hooks().choose_file;
    return choose ? choose(request) : QString();
}

} // namespace zelk

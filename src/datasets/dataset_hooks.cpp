#include "datasets/dataset_hooks.h"

#include "app/app.h"

namespace zelk {

DatasetHooks& dataset_hooks() {
    return app().service<DatasetHooks>();
}

} // namespace zelk

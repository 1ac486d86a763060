// Fuzz target of "custom.txt": the input is the file. Its equations are read as start-up reads
// them, then each of Custom1 .. Custom8 is evaluated as a probe equation calls it, at a few
// arguments.
#include "app/publics.h"
#include "fuzz_app.h"
#include "link/sample_decoding.h"

#include <QFile>

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zelk;
    fuzz::FuzzApp& f = fuzz::fuzz_app();
    const QString path = f.app().paths().data_root + "/custom.txt";
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            fuzz::FuzzApp::die("custom.txt");
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    QString why;
    const bool read = read_custom_equations(path, f.publics(), &why);
    if (!read && why.isEmpty()) std::abort();
    for (int n = 1; n <= 8; ++n)
        for (const double x : {0.0, 1.5, -40.0, 1e6})
            custom(n, x);
    return 0;
}

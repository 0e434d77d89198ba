// quillmark-print-server: the print server on the user's session bus. It prints the jobs the
// program sends it, one at a time, on the default CUPS server (CUPS_SERVER or client.conf), and
// ends when another server already owns the name.

#include "PrintServerService.h"

#include "pr/CupsQueueServer.h"
#include "ui/printing/PrintServerProtocol.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        std::fprintf(stderr, "quillmark-print-server: no session bus\n");
        return 1;
    }
    if (!(bus.connectionCapabilities() & QDBusConnection::UnixFileDescriptorPassing)) {
        std::fprintf(stderr, "quillmark-print-server: the bus cannot pass files\n");
        return 1;
    }
    PrintServerService service(bus, [] { return std::make_unique<CupsQueueServer>(); });
    if (!bus.registerVirtualObject(print_server::kPrintServerPath, &service) ||
        !bus.registerService(print_server::kServiceName)) {
        std::fprintf(stderr, "quillmark-print-server: %s is taken\n", print_server::kServiceName);
        return 1;
    }
    return app.exec();
}

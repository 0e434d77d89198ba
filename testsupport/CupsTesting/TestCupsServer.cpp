/*
 * Helpers for running a CUPS server in tests: finding a program, writing text files, making up a
 * printer description and changing a queue's default over IPP.
 */
#include "CupsTesting/TestCupsServer.h"

#include <unistd.h>

namespace cups_testing {

// Earlier candidates win, and one counts only if this process may execute it. Empty when none
// does.
std::string FirstExisting(std::initializer_list<const char*> candidates) {
    for (const char* path : candidates) {
        if (access(path, X_OK) == 0) {
            return path;
        }
    }
    return {};
}

void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Both arguments are put between double quotes as they are, so neither may contain one. The only
// page size is A4, 595 by 842 points, printable to its edges.
std::string Ppd(const std::string& model, const std::string& filter) {
    return "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
           "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n*PCFileName: \"TEST.PPD\"\n"
           "*Manufacturer: \"Test\"\n*Product: \"(Test)\"\n*ModelName: \"" +
           model + "\"\n*ShortNickName: \"" + model + "\"\n*NickName: \"" + model +
           "\"\n*PSVersion: \"(3010.000) 0\"\n*LanguageLevel: \"3\"\n*ColorDevice: True\n"
           "*DefaultColorSpace: RGB\n*FileSystem: False\n*Throughput: \"1\"\n"
           "*TTRasterizer: Type42\n*cupsFilter2: \"" +
           filter +
           "\"\n*OpenUI *PageSize: PickOne\n*DefaultPageSize: A4\n*PageSize A4/A4: \"\"\n"
           "*CloseUI: *PageSize\n*DefaultImageableArea: A4\n"
           "*ImageableArea A4/A4: \"0 0 595 842\"\n*DefaultPaperDimension: A4\n"
           "*PaperDimension A4/A4: \"595 842\"\n";
}

// Sends an administrative request that changes one default of the queue. The attribute is the
// option's name with a suffix, so "media" is sent as "media-default".
bool TestCupsServer::SetQueueDefault(const std::string& queue, const std::string& option,
                                     const std::string& value) const {
    http_t* http = Connect();
    if (http == nullptr) {
        return false;
    }
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_ADD_MODIFY_PRINTER);
    const std::string uri = "ipp://localhost/printers/" + queue;
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    const std::string name = option + "-default";
    ippAddString(request, IPP_TAG_PRINTER, IPP_TAG_NAME, name.c_str(), nullptr, value.c_str());
    // cupsDoRequest frees the request, so only the response is deleted below.
    ipp_t* response = cupsDoRequest(http, request, "/admin/");
    // IPP success codes run from 0 up to this one; anything above it is a failure.
    const bool done =
        response != nullptr && ippGetStatusCode(response) <= IPP_STATUS_OK_CONFLICTING;
    ippDelete(response);
    httpClose(http);
    return done;
}

} // namespace cups_testing

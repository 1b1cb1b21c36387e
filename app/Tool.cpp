#include "app/Tool.h"

#include <vector>

namespace vexa::app {

namespace {
std::vector<ToolDefinition>& Definitions() {
    static std::vector<ToolDefinition> definitions;
    return definitions;
}
} // namespace

bool RegisterTool(ToolDefinition define) {
    Definitions().push_back(define);
    return true;
}

void DefineTools(CLI::App& root, int& exitCode) {
    for (ToolDefinition define : Definitions()) define(root, exitCode);
}

} // namespace vexa::app

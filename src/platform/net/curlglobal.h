#pragma once
// libcurl's process-wide start, done once before the first transfer.
namespace red {
void iniciarCurl();
}

#pragma once
// A host tree for the real-host check's probe: only the text headers matter.

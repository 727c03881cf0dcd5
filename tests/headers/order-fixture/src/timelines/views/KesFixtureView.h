#pragma once
// The fixture's widget header, above the core.

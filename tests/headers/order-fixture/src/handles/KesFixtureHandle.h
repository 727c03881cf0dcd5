#pragma once
// The fixture's handle header.

#pragma once
// Installs the report-source filter parser as the translator of the conditions that the
// expression language's database functions (DBGET and its family) take. The expression
// subsystem comes before this one, so it cannot call the parser itself. Call once at start-up.

namespace filters {

void InstallSourceConditionHook();

}  // namespace filters

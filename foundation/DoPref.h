#pragma once

// Logic of the preferences dialog.

// The report header defaults: slots, custom text font and colour, footer and logo.
void PrefDefaultReportHeader();

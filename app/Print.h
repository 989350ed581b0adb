#pragma once
// The printed page on a printer: the print command and the print preview draw through here.

class QPrinter;
class TShiftCal;

enum class PrintTarget {
    Printer, // the print command's printer, a PDF file when one is named
    Preview  // the page the print preview shows; the preview owns the job
};

// Draws the sheet's printed page as one page on printer (its page in printer pixels); either way
// the sheet's Printing is false afterwards. Printer: a PDF file named by the printer is drawn in
// memory and written whole, so a failure leaves an older file of that name as it was; a real
// printer's job is ended when the page is drawn and aborted when drawing fails. Preview: a page
// that fails is ended as far as it got, never aborted (the preview replays its pages later).
// Throws TlError when the printer cannot be started (no printer, a PDF file that cannot be
// written) and what drawing throws.
void PrintSheetPage(TShiftCal &sheet, QPrinter &printer, PrintTarget target = PrintTarget::Printer);

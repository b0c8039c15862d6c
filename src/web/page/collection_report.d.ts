// The collection as the viewer's reader understood it, as the JSON that
// quadrivueCollectionReport gives (src/web/platform/collection_report_json.h).

/** A number of the file: its text as the echo shows it, and where it stands
 *  (bytes from the start, lines from 1; offset -1 when the read failed). */
export interface ReportValue {
  text: string;
  offset: number;
  length: number;
  line: number;
}

export interface ReportParameter extends ReportValue {
  meaning: string;
}

export interface ReportRecord {
  code: ReportValue;
  /** "Rotate" and so on, or null for a code that is no transform. */
  type: string | null;
  stepped: boolean;
  /** Whether the viewer keeps it (it keeps the first 90). */
  stored: boolean;
  parameters: ReportParameter[];
}

export interface CollectionReport {
  opened: boolean;
  projectionVector: ReportValue[];
  count: ReportValue;
  records: ReportRecord[];
  recordsLeftOut: number;
  /** Line 0 names no line. */
  diagnostics: { line: number; text: string }[];
}

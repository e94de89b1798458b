// The commands of the host's table, with their arguments and results: one typed `invoke` for all.

/** A device preference key ("oxbel_theme", "oxbel_date_format", ...). */
export type PrefKey = `oxbel_${string}`;

type None = Record<string, never>;

export interface Commands {
  db_is_empty: { args: None; result: boolean };
  /** JSON text of every record row and every setting. */
  db_read: { args: None; result: string };
  /** `patch`: JSON text of a Patch. */
  db_write: { args: { patch: string }; result: null };
  /** JSON text of {path, bytes, records, tombstones}. */
  db_stats: { args: None; result: string };
  flush_db: { args: None; result: null };
  save_backup: { args: { content: string; date: string }; result: string };
  save_receipt: { args: { id: string; data: string }; result: string };
  read_receipt: { args: { name: string }; result: string };
  delete_receipt: { args: { name: string }; result: null };
  purge_receipts: { args: None; result: null };
  log_error: { args: { entry: string }; result: null };
  export_error_log: { args: None; result: string };
  save_file: { args: { content: string; filename: string }; result: string };
  share_file: { args: { path: string; mime: string; title: string }; result: never };
  install_stamp: { args: None; result: string | null };
  greet: { args: { name: string }; result: string };
  pref_get: { args: { key: PrefKey; default?: string | null }; result: string | null };
  /** A null value removes the key. Never fails for want of a disk. */
  pref_set: { args: { key: PrefKey; value: string | null }; result: null };
  /** Tells the host the page is up and has talked to it. */
  app_ready: { args: None; result: null };
}

export type CommandName = keyof Commands;
export type ArgsOf<K extends CommandName> = Commands[K]['args'];
export type ResultOf<K extends CommandName> = Commands[K]['result'];

/** The parsed text of `db_stats`. */
export interface DbStats {
  path: string;
  bytes: number;
  records: number;
  tombstones: number;
}

// Placeholder until this folder's first module lands; delete it then.

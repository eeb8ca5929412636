BenchSection { number: 6 }
